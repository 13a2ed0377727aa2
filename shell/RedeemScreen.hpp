#pragma once
// Withdrawing winnings: the player saves where the money goes (a Paytm number, a UPI address
// or a bank account), types an amount of his winnings, asks for a one-time code, and confirms
// with the code he was sent. The server sends the code, checks it and refuses a wrong one; the
// phone never sees it.
#include <array>
#include <optional>
#include <vector>

#include "backend/WalletClient.hpp"
#include "shell/MoneyScreen.hpp"

namespace platform {
class Button;
class Image;
class InputField;
class Text;
}  // namespace platform

namespace shell {

class RedeemScreen : public MoneyScreen {
public:
    using Kind = backend::PayoutDestination::Kind;
    static constexpr int kKinds = 3;
    // "1" once that kind of destination was saved on the server.
    static constexpr std::array<const char*, kKinds> kSavedKeys{"Pytm", "UPI", "Bank"};

    struct Destination {
        std::vector<platform::InputField*> details;  // Paytm: number; UPI: address; bank: name, account, IFSC
        platform::Button* saveButton = nullptr;
        platform::Button* withdrawButton = nullptr;
        platform::InputField* amount = nullptr;
        platform::SceneObject* limitNotice = nullptr;
        platform::Text* error = nullptr;
        platform::SceneObject* form = nullptr;
        platform::Image* tab = nullptr;
    };

    // Set by the scene.
    std::array<Destination, kKinds> kinds;
    platform::SceneObject* codePopup = nullptr;
    platform::InputField* codeInput = nullptr;
    platform::Text* otpText = nullptr;
    platform::SceneObject* otpNotice = nullptr;
    platform::SceneObject* successPanel = nullptr;
    platform::SceneObject* notificationPanel = nullptr;
    platform::Text* winningsText = nullptr;
    platform::Text* whyText = nullptr;

    void choose(Kind kind);
    Kind chosen() const { return chosen_; }
    void save(Kind kind);
    void edit(Kind kind);
    void checkAmount(Kind kind);
    // The withdraw button: checks the amount, then asks the server to send a code.
    void askCode(Kind kind);
    // The code popup's confirm: the typed code goes to the server with the amount.
    void confirm();

protected:
    void onCreate() override;
    void onEnable() override;

private:
    Destination& of(Kind kind) { return kinds[static_cast<std::size_t>(kind)]; }
    backend::PayoutDestination typed(Kind kind);
    void showSaved(Kind kind, bool saved);
    bool isSaved(Kind kind);
    void showWinnings();
    Kind chosen_ = Kind::Paytm;
    std::optional<Kind> awaitingCode_;  // the kind a code was asked for
};

}  // namespace shell
