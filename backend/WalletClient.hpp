#pragma once
// The wallet's requests to the backend and the reading of their answers: deposits through the
// payment page, coin plans, the balance, the contact form, payout destinations, withdrawals
// with a code the server sends and checks, transfers to a player found by the user search,
// the history, referral codes and the server's daily reward and wheel.
//
// The server decides every amount and outcome; these readers only say what it answered.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/Balances.hpp"
#include "backend/SuccessRule.hpp"
#include "platform/money/Money.hpp"

namespace platform {
class WebRequest;
}

namespace backend {

class BackendSettings;
class FlatAnswer;
class JsonAnswer;

// A message and a status, read flat or from a record, with the endpoint's success test.
struct WalletReply {
    std::string message;
    std::string status;
    bool accepted = false;
};

struct CoinPlan {
    std::int64_t price = 0;
    std::int64_t coins = 0;
};

struct HistoryRow {
    std::string txnId;
    std::string walletType;
    std::string amount;
    std::string description;
    std::string createdAt;
    std::string transferTo;  // debits only
};

struct FoundPlayer {
    std::string username;
    std::string id;
    std::string refCode;
};

struct ReferredFriend {
    std::string fullname;
    std::string mobile;
};

// A daily reward or a wheel turn, drawn on the server.
struct DrawReply {
    WalletReply reply;
    std::optional<int> sector;  // the wheel's sector the server chose
    std::optional<int> day;     // the daily reward's day that was paid, 1 to 7
    platform::Money amount;
    std::optional<platform::Money> balance;
    std::optional<std::int64_t> nextFreeSpin;  // seconds until the next free turn
};

struct WheelSector {
    int sector = 0;
    platform::Money amount;
};

// Where the player stands with the daily reward and the wheel, as the server counts them.
struct RewardsState {
    bool claimedToday = false;
    int dailyDay = 1;  // the next claim's day, 1 to 7
    std::int64_t nextFreeSpin = 0;
    std::vector<platform::Money> dailyRewards;
    std::vector<WheelSector> wheelSectors;
};

enum class HistoryKind { Credits = 1, Debits = 2, Withdrawals = 3 };

// Where a payout goes. Details are checked as typed, so a bad one never leaves the phone.
struct PayoutDestination {
    enum class Kind { Paytm, Upi, Bank };
    Kind kind = Kind::Paytm;
    std::string paytm;  // a 10-digit mobile number
    std::string upi;    // name@bank
    std::string bankName;
    std::string ifsc;  // four letters, a zero, six letters or digits
    std::string account;

    // The first problem a player is told, empty when the details may be saved.
    std::string problem() const;
    // For labels: all but the last four characters hidden.
    static std::string masked(std::string_view detail);
};

namespace success {
inline constexpr SuccessRule onlineAmountAdded = addWallet;
inline constexpr SuccessRule reward = SuccessRule::statusOnly("True");
}  // namespace success

class WalletClient {
public:
    using Request = std::shared_ptr<platform::WebRequest>;

    // The payment page for this amount; every value percent-encoded, so no name can add a field.
    static std::string paymentPage(const BackendSettings& settings, std::string_view name, std::string_view email,
                                   std::string_view number, std::string_view amount);
    static std::string successPage(const BackendSettings& settings);
    static std::string failurePage(const BackendSettings& settings);
    // Asks whether the player's paid page was credited; the server never credits on the phone's word.
    static Request addWallet(const BackendSettings& settings, const std::string& uid, std::string_view amount);
    // The older deposit page and the form posted to it.
    static std::string olderPaymentPage(const BackendSettings& settings, const std::string& uid,
                                        std::string_view amount);
    static Request olderPaymentForm(const BackendSettings& settings, const std::string& uid, std::string_view amount);

    static Request coinPlans(const BackendSettings& settings);
    // Plans read in order; a price or count that is not a whole number ends the list there.
    static std::vector<CoinPlan> readPlans(std::string_view body);
    static Request requestCoins(const BackendSettings& settings, const std::string& userID, std::int64_t price);

    static Request onlineAmount(const BackendSettings& settings, const std::string& uid);
    // The balance answer's total, and the three balances when the answer names them.
    static std::optional<platform::Money> readTotal(const JsonAnswer& answer);
    // The least a withdrawal may be, where the balance answer says.
    static std::optional<platform::Money> readMinimumWithdrawal(const JsonAnswer& answer);
    static std::optional<Balances> readBalances(const JsonAnswer& answer);

    static Request reachUs(const BackendSettings& settings, std::string_view name, std::string_view query);

    static Request saveDestination(const BackendSettings& settings, const std::string& uid,
                                   const PayoutDestination& destination);
    // The server sends the code to the player; its answer never carries it.
    static Request sendOtp(const BackendSettings& settings, const std::string& uid);
    // The code the player typed, which the server checks; `destination` names where the money goes.
    static Request withdrawWithCode(const BackendSettings& settings, const std::string& uid, std::string_view amount,
                                    std::string_view code, PayoutDestination::Kind destination);
    static Request withdrawal(const BackendSettings& settings, const std::string& uid, std::string_view amount,
                              std::string_view code);

    static Request transfer(const BackendSettings& settings, const std::string& toUid, std::string_view amount,
                            const std::string& uid);
    static Request notify(const BackendSettings& settings, std::string_view title, std::string_view message);
    static Request userSearch(const BackendSettings& settings);
    static std::vector<FoundPlayer> readUsers(std::string_view body);
    // The record of a searched player, whose "uid" a transfer names.
    static Request playerByCode(const BackendSettings& settings, std::string_view refCode);
    static std::optional<std::string> readUid(std::string_view body);

    static Request history(const BackendSettings& settings, const std::string& uid, HistoryKind kind, int page = 1);
    // Nothing when the answer cannot be read; no rows when the server says there are none.
    static std::optional<std::vector<HistoryRow>> readHistory(std::string_view body, HistoryKind kind);

    static Request claimReferral(const BackendSettings& settings, const std::string& uid, std::string_view code);
    static Request referredFriends(const BackendSettings& settings, const std::string& uid);
    static std::vector<ReferredFriend> readReferred(std::string_view body);

    // `utcOffsetMinutes`: the phone's time zone, east of UTC, which decides the player's day.
    static Request rewards(const BackendSettings& settings, const std::string& uid, int utcOffsetMinutes);
    static std::optional<RewardsState> readRewards(std::string_view body);
    static Request dailyReward(const BackendSettings& settings, const std::string& uid, int utcOffsetMinutes);
    static Request wheelSpin(const BackendSettings& settings, const std::string& uid);
    static DrawReply readDraw(std::string_view body);

    // "message:" and "status:" of a flat reading, with a success test.
    static WalletReply readFlat(std::string_view body, SuccessRule test);
    // Element 0 of result_push, or the top level where the answer keeps them there.
    static WalletReply readRecord(std::string_view body, SuccessRule test);
};

}  // namespace backend
