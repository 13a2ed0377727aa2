#pragma once
// The store's coin plans: fixed packs of coins for a price, listed by the server; a tap asks
// the operator for that pack.
#include <functional>
#include <vector>

#include "backend/WalletClient.hpp"
#include "platform/Task.hpp"
#include "shell/MoneyScreen.hpp"

namespace platform {
class Text;
}

namespace shell {

class CoinPlansScreen : public MoneyScreen {
public:
    struct Slot {
        platform::SceneObject* root = nullptr;
        platform::Text* coinsTxt = nullptr;
        platform::Text* amountTxt = nullptr;
    };
    // Set by the scene.
    std::vector<Slot> coinsAmount;
    platform::SceneObject* coinsRequestPanel = nullptr;
    platform::SceneObject* storePanel = nullptr;
    platform::Text* note = nullptr;  // says why no plan is shown
    std::function<void()> openWallet;

    void OnRequestPlans();
    void OnRequestCoinsClick(int index);
    const std::vector<backend::CoinPlan>& plans() const { return plans_; }

protected:
    void onEnable() override;

private:
    void showPlans();
    platform::Task awaitPlans(Request request);
    platform::Task awaitRequest(Request request);
    std::vector<backend::CoinPlan> plans_;
};

}  // namespace shell
