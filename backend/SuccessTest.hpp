#pragma once
// How an endpoint says that it did what was asked: its message equals a success text, or
// its status equals a success status. Both comparisons are exact and case-sensitive.
#include <string_view>

namespace backend {

class SuccessTest {
public:
    // An empty text means "not tested".
    constexpr SuccessTest(std::string_view message, std::string_view status) : message_(message), status_(status) {}
    static constexpr SuccessTest messageOrStatus(std::string_view message, std::string_view status) {
        return {message, status};
    }
    static constexpr SuccessTest statusOnly(std::string_view status) { return {{}, status}; }
    static constexpr SuccessTest messageOnly(std::string_view message) { return {message, {}}; }

    bool passes(std::string_view message, std::string_view status) const;
    std::string_view message() const { return message_; }
    std::string_view status() const { return status_; }

private:
    std::string_view message_;
    std::string_view status_;
};

// The tests of the endpoints, by what they do.
namespace success {
inline constexpr SuccessTest login = SuccessTest::messageOrStatus("Login Successfull", "True");
inline constexpr SuccessTest signup = SuccessTest::messageOrStatus("Registration successfull", "True");
// Its "message" is the top-level text `result_push`.
inline constexpr SuccessTest forgotPassword = SuccessTest::messageOrStatus("OTP containing mail sent.", "true");
inline constexpr SuccessTest resetPassword = SuccessTest::statusOnly("true");
inline constexpr SuccessTest deduction = SuccessTest::statusOnly("True");
inline constexpr SuccessTest privateDeduction = SuccessTest::statusOnly("True");
inline constexpr SuccessTest winning = SuccessTest::statusOnly("True");
inline constexpr SuccessTest addWallet = SuccessTest::messageOrStatus("Online Amount Added Successfully", "True");
inline constexpr SuccessTest statistics = SuccessTest::statusOnly("True");
inline constexpr SuccessTest coinRequest = SuccessTest::messageOrStatus("Coins Requested Successfully", "True");
inline constexpr SuccessTest kycUpload = SuccessTest::messageOrStatus("Uploaded Successfully", "True");
inline constexpr SuccessTest profileUpdate = SuccessTest::messageOrStatus("Profile Updated Successfull", "True");
inline constexpr SuccessTest packPurchase = SuccessTest::statusOnly("True");
inline constexpr SuccessTest withdrawalRequest = SuccessTest::messageOrStatus("withdrawal amount requested", "True");
inline constexpr SuccessTest registerUser = SuccessTest::messageOrStatus("User Register Successfully", "True");
inline constexpr SuccessTest withdrawal = SuccessTest::messageOrStatus("Transaction Successfully", "True");
inline constexpr SuccessTest otp = SuccessTest::statusOnly("true");
inline constexpr SuccessTest payoutDetails = SuccessTest::messageOrStatus("Updated Successfully", "True");
inline constexpr SuccessTest amountTransfer = SuccessTest::messageOrStatus("Amount Transfer Successfully", "True");
// Not a success: the transfer was refused for lack of coins.
inline constexpr SuccessTest amountTransferLowBalance = SuccessTest::messageOnly("Please Check Your Balance");
inline constexpr SuccessTest reachUs = SuccessTest::statusOnly("true");
inline constexpr SuccessTest referralCode = SuccessTest::statusOnly("True");
inline constexpr SuccessTest referralCodeRefused = SuccessTest::statusOnly("False");
inline constexpr SuccessTest referralHistory = SuccessTest::messageOrStatus("Referred History", "True");
inline constexpr SuccessTest referralHistoryEmpty = SuccessTest::messageOrStatus("Data not found", "False");
// Avatar and theme choices on the server.
inline constexpr SuccessTest preview = SuccessTest::messageOrStatus("Successfull", "True");
}  // namespace success

}  // namespace backend
