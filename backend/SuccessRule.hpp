#pragma once
// How an endpoint says that it did what was asked: its message equals a success text, or
// its status equals a success status. Both comparisons are exact and case-sensitive.
#include <string_view>

namespace backend {

class SuccessRule {
public:
    // An empty text means "not tested".
    constexpr SuccessRule(std::string_view message, std::string_view status) : message_(message), status_(status) {}
    static constexpr SuccessRule messageOrStatus(std::string_view message, std::string_view status) {
        return {message, status};
    }
    static constexpr SuccessRule statusOnly(std::string_view status) { return {{}, status}; }
    static constexpr SuccessRule messageOnly(std::string_view message) { return {message, {}}; }

    bool passes(std::string_view message, std::string_view status) const;
    std::string_view message() const { return message_; }
    std::string_view status() const { return status_; }

private:
    std::string_view message_;
    std::string_view status_;
};

// The tests of the endpoints, by what they do.
namespace success {
inline constexpr SuccessRule login = SuccessRule::messageOrStatus("Login Successfull", "True");
inline constexpr SuccessRule signup = SuccessRule::messageOrStatus("Registration successfull", "True");
// Its "message" is the top-level text `result_push`.
inline constexpr SuccessRule forgotPassword = SuccessRule::messageOrStatus("OTP containing mail sent.", "true");
inline constexpr SuccessRule resetPassword = SuccessRule::statusOnly("true");
inline constexpr SuccessRule deduction = SuccessRule::statusOnly("True");
inline constexpr SuccessRule privateDeduction = SuccessRule::statusOnly("True");
inline constexpr SuccessRule winning = SuccessRule::statusOnly("True");
inline constexpr SuccessRule addWallet = SuccessRule::messageOrStatus("Online Amount Added Successfully", "True");
inline constexpr SuccessRule statistics = SuccessRule::statusOnly("True");
inline constexpr SuccessRule coinRequest = SuccessRule::messageOrStatus("Coins Requested Successfully", "True");
inline constexpr SuccessRule kycUpload = SuccessRule::messageOrStatus("Uploaded Successfully", "True");
inline constexpr SuccessRule profileUpdate = SuccessRule::messageOrStatus("Profile Updated Successfull", "True");
inline constexpr SuccessRule packPurchase = SuccessRule::statusOnly("True");
inline constexpr SuccessRule withdrawalRequest = SuccessRule::messageOrStatus("withdrawal amount requested", "True");
inline constexpr SuccessRule registerUser = SuccessRule::messageOrStatus("User Register Successfully", "True");
inline constexpr SuccessRule withdrawal = SuccessRule::messageOrStatus("Transaction Successfully", "True");
inline constexpr SuccessRule otp = SuccessRule::statusOnly("true");
inline constexpr SuccessRule payoutDetails = SuccessRule::messageOrStatus("Updated Successfully", "True");
inline constexpr SuccessRule amountTransfer = SuccessRule::messageOrStatus("Amount Transfer Successfully", "True");
// Not a success: the transfer was refused for lack of coins.
inline constexpr SuccessRule amountTransferLowBalance = SuccessRule::messageOnly("Please Check Your Balance");
inline constexpr SuccessRule reachUs = SuccessRule::statusOnly("true");
inline constexpr SuccessRule referralCode = SuccessRule::statusOnly("True");
inline constexpr SuccessRule referralCodeRefused = SuccessRule::statusOnly("False");
inline constexpr SuccessRule referralHistory = SuccessRule::messageOrStatus("Referred History", "True");
inline constexpr SuccessRule referralHistoryEmpty = SuccessRule::messageOrStatus("Data not found", "False");
// Avatar and theme choices on the server.
inline constexpr SuccessRule preview = SuccessRule::messageOrStatus("Successfull", "True");
}  // namespace success

}  // namespace backend
