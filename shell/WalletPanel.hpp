#pragma once
// The wallet: the three balances, and a deposit through the payment page shown in the game.
// The page's success is no proof of payment: once it is reached, the wallet asks the server
// whether this payment was credited, and shows the server's balance.
#include <memory>
#include <string>

#include "platform/Task.hpp"
#include "shell/MoneyScreen.hpp"

namespace platform {
class InputField;
class Text;
class WebRequest;
}  // namespace platform

namespace shell {

class PagePanel;

class WalletPanel : public MoneyScreen {
public:
    static constexpr const char* kBlankAmount = "Please Enter the Amount.!!";
    static constexpr const char* kAdded = "Coins Added Successfully";
    static constexpr const char* kNotAdded = "Coins not Added";

    // Set by the scene.
    platform::InputField* amount = nullptr;
    PagePanel* moneyView = nullptr;                   // the page viewer's panel
    platform::SceneObject* addCoinsNotice = nullptr;  // the payment's outcome
    platform::Text* coinsInfo = nullptr;
    platform::Text* lastPage = nullptr;
    platform::SceneObject* coinsPanel = nullptr;  // the credit's notice
    platform::Text* deposited = nullptr;
    platform::Text* winnings = nullptr;
    platform::Text* bonus = nullptr;
    platform::Text* total = nullptr;

    void OnRequestCoinsClick();
    void CloseMoneyView(const std::string& url);
    void OnWalletButtonClick();
    void showBalances();

protected:
    void onCreate() override;
    void onEnable() override;

private:
    platform::Task awaitCredit(std::shared_ptr<platform::WebRequest> request);
    // What the page was opened for: a later edit of the field changes nothing.
    std::string paying_;
};

}  // namespace shell
