#pragma once
// The short withdrawal panel: an amount of winnings to the destination saved last, a code the
// server sends on request, and the withdrawal sent with the typed code for the server to check.
#include <vector>

#include "shell/MoneyScreen.hpp"

namespace platform {
class Button;
class InputField;
class Text;
}  // namespace platform

namespace shell {

class WithdrawalPanel : public MoneyScreen {
public:
    platform::InputField* amountWithdraw = nullptr;
    platform::InputField* code = nullptr;
    std::vector<platform::Button*> WithdrawBtn;
    platform::SceneObject* MinimumObject = nullptr;
    platform::Text* MinimumText = nullptr;
    platform::Text* winningsText = nullptr;
    platform::SceneObject* notificationPanel = nullptr;

    void OnAmountValueChanged();
    void askCode();
    void OnWithDrawBtnClick();

protected:
    void onCreate() override;
    void onEnable() override;
};

}  // namespace shell
