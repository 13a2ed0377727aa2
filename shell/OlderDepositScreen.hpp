#pragma once
// The older deposit screen: the site's payment page, opened by the phone's own payment
// activity (here the in-game page viewer), which reports the outcome in its own words. The
// gateway's confirmation credits the server; the screen then shows the server's balance.
#include "shell/MoneyScreen.hpp"

namespace platform {
class InputField;
class Text;
}  // namespace platform

namespace shell {

class PagePanel;

class OlderDepositScreen : public MoneyScreen {
public:
    platform::InputField* amount = nullptr;
    platform::SceneObject* coinsPanel = nullptr;
    PagePanel* activity = nullptr;

    void CallWebView();
    // The activity's report of the payment.
    void CallBack(const std::string& message);

protected:
    void onEnable() override;
};

}  // namespace shell
