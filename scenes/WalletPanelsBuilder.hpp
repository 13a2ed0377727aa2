#pragma once
// The wallet's panels: the balances with a deposit through the in-game payment page, the older
// deposit page, the redeem screen with its three destinations and the code, the short
// withdrawal panel, the transfer with its user search, and the contact form.
#include "platform/Geometry.hpp"
#include "platform/SceneObject.hpp"

namespace backend {
class APIManager;
}
namespace platform {
class Dialog;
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
    // A money screen's hidden panel: its box with the title, the menu's handle on it, and the
    // screen itself, wired.
    template <class Screen>
    static Screen& moneyPanel(platform::SceneObject& root, const char* name, const char* title, platform::Vec2 size,
                              shell::MenuScreen& screen, platform::Dialog& dialog, platform::SceneObject*& handle) {
        auto& panel = boxedPanel(root, name, title, size);
        handle = &panel;
        auto& shown = panel.addComponent<Screen>();
        wire(shown, screen, dialog, panel);
        return shown;
    }
    static platform::SceneObject& boxedPanel(platform::SceneObject& root, const char* name, const char* title,
                                             platform::Vec2 size);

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
