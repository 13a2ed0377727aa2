/*
 * Holds the fixed endpoint paths as compile-time constants, grouped by the server they belong to.
 * A request is formed by giving BackendSettings::url one of these together with its Server value;
 * the path does not record its server, so the caller must pair the two correctly.
 */
#pragma once
// Paths of the backend endpoints, appended to their server's base URL exactly as written
// (some carry a value after "=" with no "?": append the value to them).
#include <string_view>

namespace backend {

// Every path starts with a slash because BackendSettings strips trailing slashes from a configured
// base and url() adds no separator.
struct BackendPaths {
    // Account server.
    static constexpr std::string_view login = "/public/api/login";
    static constexpr std::string_view signup = "/public/api/signup";
    static constexpr std::string_view forgotPassword = "/public/api/forgot-password";
    static constexpr std::string_view resetPassword = "/public/api/reset-password";
    static constexpr std::string_view logout = "/public/api/logout";
    // The code follows directly: for a code ABC the path ends in "my_referral_code=ABC". A "?" or
    // a slash in between would change the address.
    static constexpr std::string_view playerRecord = "/public/api/client_details/my_referral_code=";  // + code
    static constexpr std::string_view betting = "/public/api/betting";
    static constexpr std::string_view deduction = "/public/api/deduction";
    static constexpr std::string_view privateDeduction = "/public/api/private-deduction";
    static constexpr std::string_view winning = "/public/api/winning";
    static constexpr std::string_view drawRefund = "/public/api/draw-refund";
    static constexpr std::string_view addWallet = "/public/api/add-wallet";
    static constexpr std::string_view kycUpload = "/public/api/kyc-upload";
    static constexpr std::string_view fetchAvatar = "/public/api/fetch-avatar/user_id=";  // + Uid
    // AccountClient::avatarList uses this constant on the account server, so the "avatar_list_url"
    // setting, which has the same default path, does not move that request.
    static constexpr std::string_view avatarList = "/public/api/avatars";
    static constexpr std::string_view updateProfile = "/public/api/update-profile";
    static constexpr std::string_view buyPack = "/public/api/buy-pack";
    static constexpr std::string_view videoReward = "/public/api/video-reward";
    // The payment pages sit at the root of the account server, outside the "/public/api" prefix of
    // its other paths.
    static constexpr std::string_view cashfreePay = "/cashfree/pay.php";
    static constexpr std::string_view cashfreeSuccess = "/cashfree/success_payment.php";
    static constexpr std::string_view cashfreeFailed = "/cashfree/payment_failed.php";

    // Notification server.
    static constexpr std::string_view testNotification = "/public/api/test-notification";

    // Site server.
    static constexpr std::string_view razorpayPay = "/razorpay/pay.php";
    // The closing slash is part of the path and is sent as written; only base URLs lose theirs.
    static constexpr std::string_view aboutUs = "/about-us/";
    static constexpr std::string_view privacyPolicy = "/privacy-policy/";
    static constexpr std::string_view termsAndConditions = "/terms-and-conditions/";

    // Plans server.
    static constexpr std::string_view coinPlans = "/api/client_plan.php";
    static constexpr std::string_view statistics = "/api/client_details.php";
    static constexpr std::string_view requestCoins = "/api/request_coins.php";
    static constexpr std::string_view transactionHistory = "/api/transaction_history.php";
    // These share the plans server's base with the "/api" paths above, so changing "plans_url"
    // moves both groups.
    static constexpr std::string_view botDifficulty = "/quillfen/api/gamedifficulty.php";
    static constexpr std::string_view botWinning = "/quillfen/api/botswinning.php";
    static constexpr std::string_view registerUser = "/quillfen/api/register_user.php";
    static constexpr std::string_view userInfo = "/quillfen/api/user_info.php";

    // Withdrawal server.
    static constexpr std::string_view withdrawal = "/public/api/withdrawal";
};

}  // namespace backend
