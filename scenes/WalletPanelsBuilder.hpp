#pragma once
// The wallet's panels: the balances with a deposit through the in-game payment page, the older
// deposit page, the redeem screen with its three destinations and the code, the short
// withdrawal panel, the transfer with its user search, and the contact form.
namespace backend {
class APIManager;
}
namespace platform {
class Dialog;
class SceneObject;
}  // namespace platform
namespace shell {
class BalanceRefresh;
class MenuScreen;
class MoneyScreen;
class PagePanel;
}  // namespace shell

namespace scenes {

class WalletPanelsBuilder {
public:
    static void build(platform::SceneObject& root, shell::MenuScreen& screen, platform::Dialog& dialog);
    // A hidden panel with one message and a close button, for a screen's notices.
    static platform::SceneObject& notice(platform::SceneObject& root, const char* name, const char* text);
    // What every money screen is given by its scene: the backend, the dialog, the balance refresh
    // and a loading overlay on its panel.
    static void wire(shell::MoneyScreen& s, shell::MenuScreen& screen, platform::Dialog& dialog,
                     platform::SceneObject& panel);

private:
    static shell::PagePanel& buildPagePanel(platform::SceneObject& root, backend::APIManager* api);
    static void buildWallet(platform::SceneObject& root, shell::MenuScreen& screen, platform::Dialog& dialog,
                            shell::PagePanel& page);
    static void buildOlderDeposit(platform::SceneObject& root, shell::MenuScreen& screen, platform::Dialog& dialog,
                                  shell::PagePanel& page);
    static void buildRedeem(platform::SceneObject& root, shell::MenuScreen& screen, platform::Dialog& dialog);
    static void buildWithdrawal(platform::SceneObject& root, shell::MenuScreen& screen, platform::Dialog& dialog);
    static void buildTransfer(platform::SceneObject& root, shell::MenuScreen& screen, platform::Dialog& dialog);
    static void buildContact(platform::SceneObject& root, shell::MenuScreen& screen, platform::Dialog& dialog);
};

}  // namespace scenes
