#pragma once
// The wallet's endpoints: balances, the payment gateway's pages and the deposit's credit, coin
// plans, the contact form and the site's pages, payout destinations, withdrawal codes and
// withdrawals, transfers and the user search, the history, referrals, the daily reward and the
// fortune wheel. Answers keep the shapes and success texts the game reads; every one but the
// public lists and pages is served only to the player whose session token asks.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "server/rest/FormFields.hpp"
#include "server/rest/HttpMessage.hpp"
#include "server/store/Accounts.hpp"
#include "server/store/Ledger.hpp"
#include "server/store/Settings.hpp"
#include "server/store/Store.hpp"

namespace server {

class WalletApi {
public:
    explicit WalletApi(Store& store);

    // The answer when the path is one of the wallet's; nothing for any other.
    std::optional<HttpResponse> get(const HttpRequest& request, std::string_view path, const std::string& query);
    std::optional<HttpResponse> post(const HttpRequest& request, std::string_view path, const FormFields& form);

    static constexpr std::string_view kBalancePrefix = "/public/api/online-amount/user_id=";

private:
    using Caller = std::variant<std::int64_t, HttpResponse>;
    // The caller, when the id (or referral code) he names is his own; else the refusal.
    Caller owner(const HttpRequest& request, std::string_view userId);
    Caller ownerByCode(const HttpRequest& request, std::string_view referralCode);
    std::optional<std::int64_t> caller(const HttpRequest& request);

    HttpResponse balance(const HttpRequest& request, std::string_view id);
    HttpResponse payPage(const HttpRequest& request, const FormFields& query, std::string_view gateway);
    HttpResponse decidePayment(const HttpRequest& request, const FormFields& form, bool pay);
    HttpResponse confirmPayment(const FormFields& form);
    HttpResponse addWallet(const HttpRequest& request, const FormFields& form);
    HttpResponse coinPlans();
    HttpResponse requestCoins(const HttpRequest& request, const FormFields& query);
    HttpResponse reachUs(const HttpRequest& request, const FormFields& form);
    HttpResponse sitePage(std::string_view path);
    HttpResponse saveDestination(const HttpRequest& request, const FormFields& form, std::string_view kind);
    HttpResponse sendCode(const HttpRequest& request, const FormFields& form);
    struct WithdrawalAsked {
        std::int64_t user;
        std::string_view amount, code, kind;
        std::string_view success;
    };
    HttpResponse withdraw(const WithdrawalAsked& asked);
    HttpResponse olderWithdraw(const HttpRequest& request, const FormFields& query);
    HttpResponse transfer(const HttpRequest& request, const FormFields& form);
    HttpResponse userSearch(const HttpRequest& request, const FormFields& query);
    HttpResponse history(const HttpRequest& request, const FormFields& form);
    HttpResponse olderHistory(std::int64_t user, const FormFields& query);
    HttpResponse referral(const HttpRequest& request, const FormFields& form);
    HttpResponse referredFriends(const HttpRequest& request, const FormFields& form);
    HttpResponse rewards(const HttpRequest& request, const FormFields& form);
    HttpResponse dailyReward(const HttpRequest& request, const FormFields& form);
    HttpResponse wheelSpin(const HttpRequest& request, const FormFields& form);

    Store& store_;
    Accounts accounts_;
    Ledger ledger_;
    Settings settings_;
};

}  // namespace server
