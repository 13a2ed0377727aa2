#pragma once
// The wallet's withdrawal form: where the money goes (a Paytm number, a UPI address or a bank
// account: name, account number and IFSC code, filled from the player's record) and how many
// earned coins. The amount is checked as it is typed; the withdraw button checks the chosen
// destination's details. The server takes no withdrawals yet, so a form that passes says so
// and sends nothing.
#include <array>
#include <functional>
#include <string>

#include "platform/Component.hpp"
#include "platform/money/Money.hpp"

namespace platform {
class Button;
class Dialog;
class InputField;
class Image;
class SceneObject;
class Text;
}  // namespace platform

namespace shell {

class WithdrawalScreen : public platform::Component {
public:
    enum class Kind { Paytm, Upi, Bank };
    static constexpr int kKinds = 3;
    // The least a player may withdraw.
    static constexpr platform::Money kMinimumWithdrawal = platform::Money::coins(100);
    static constexpr const char* kNotOpenYet =
        "Withdrawals are not open yet. Nothing was sent; your coins stay in your wallet.";

    // Set by the scene.
    std::array<platform::SceneObject*, kKinds> forms{};  // one shown at a time
    std::array<platform::Image*, kKinds> tabs{};         // the chosen one tinted
    platform::InputField* paytm = nullptr;
    platform::InputField* upi = nullptr;
    platform::InputField* bankName = nullptr;
    platform::InputField* accountNumber = nullptr;
    platform::InputField* ifsc = nullptr;
    platform::InputField* amount = nullptr;
    platform::Text* error = nullptr;
    platform::Text* earned = nullptr;
    platform::Button* withdrawButton = nullptr;
    platform::Dialog* dialog = nullptr;

    void choose(Kind kind);
    Kind chosen() const { return kind_; }
    // The amount's check; empty when it may be withdrawn (or nothing is typed yet).
    std::string amountProblem() const;
    // The chosen destination's check, first failure wins; empty when complete.
    std::string detailsProblem() const;
    void withdraw();

protected:
    void onCreate() override;
    void onEnable() override;

private:
    void checkAmount();
    Kind kind_ = Kind::Paytm;
};

}  // namespace shell
