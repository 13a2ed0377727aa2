/*
 * Builds the requests that concern money, from deposits to rewards, and reads their answers into
 * typed values. Nothing is sent or remembered here: a builder returns a request for the caller to
 * send, and the body that comes back goes to the matching reader. Plain accepted-or-refused
 * answers go through readFlat or readRecord, which apply the endpoint's SuccessRule. Most lists
 * are read up to the first incomplete entry and keep what came before it, whereas readUsers skips
 * such entries. Amounts pass through wholeNumber or AmountText, so text that is not a number is
 * noticed at the reading.
 */
#include "backend/WalletClient.hpp"

#include <algorithm>
#include <cctype>

#include "backend/AmountText.hpp"
#include "backend/BackendPaths.hpp"
#include "backend/BackendSettings.hpp"
#include "backend/FlatAnswer.hpp"
#include "backend/JsonAnswer.hpp"
#include "platform/Log.hpp"
#include "platform/web/PercentEncoding.hpp"
#include "platform/web/WebForm.hpp"
#include "platform/web/WebRequest.hpp"

namespace backend {

using platform::WebForm;
using platform::WebRequest;

namespace {

// The empty test is needed because all_of is true for an empty range.
bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
// isalnum is undefined for negative values other than EOF, which a plain char above 127 can be,
// hence the cast.
bool alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool upper(char c) { return c >= 'A' && c <= 'Z'; }

// Accepts exactly one @ with text on both sides. "@bank" fails at position 0, "name@" because 4 +
// 1 equals its size of 5, and "a@b@c" on the second search. The name may hold dots, hyphens and
// underscores, the bank part only letters and digits, and the whole address at most 64 bytes.
bool validUpi(std::string_view upi) {
    const auto at = upi.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == upi.size() || upi.find('@', at + 1) != upi.npos)
        return false;
    if (upi.size() > 64) return false;
    const auto name = upi.substr(0, at), bank = upi.substr(at + 1);
    const auto nameChar = [](char c) { return alnum(c) || c == '.' || c == '-' || c == '_'; };
    return std::all_of(name.begin(), name.end(), nameChar) && std::all_of(bank.begin(), bank.end(), alnum);
}

// The length is tested first because the later parts index into the text. SBIN0001234 splits into
// four capitals, the fixed 0 at index 4 and six capitals or digits; lower-case letters are
// refused, so the caller must convert them beforehand if it wants them accepted.
bool validIfsc(std::string_view ifsc) {
    return ifsc.size() == 11 && std::all_of(ifsc.begin(), ifsc.begin() + 4, upper) && ifsc[4] == '0' &&
           std::all_of(ifsc.begin() + 5, ifsc.end(), [](char c) { return upper(c) || (c >= '0' && c <= '9'); });
}

// A missing text, one that Money cannot parse and an amount with a fraction all give nothing, so
// callers need a single test for the three cases.
std::optional<std::int64_t> wholeNumber(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const auto amount = platform::Money::parse(*text);
    if (!amount || !amount->isWhole()) return std::nullopt;
    return amount->wholeCoins();
}

// For members that may be absent: a missing one becomes empty text, which the caller can no longer
// tell from one sent empty.
std::string valueOr(const JsonAnswer& answer, std::size_t index, std::string_view key) {
    return answer.resultPush(index, key).value_or("");
}

// For endpoints whose address is looked up by a screen key; those addressed by server and path
// call WebRequest::post directly.
std::shared_ptr<WebRequest> post(const BackendSettings& settings, std::string_view screen, const WebForm& form) {
    return WebRequest::post(settings.screenUrl(screen), form);
}

}  // namespace

// Returns the first problem found, as text for the player, and an empty string when the
// destination can be used. Only the fields of the chosen kind are looked at, so leftovers typed
// for another kind do no harm.
std::string PayoutDestination::problem() const {
    switch (kind) {
        case Kind::Paytm:
            if (paytm.empty()) return "Type your Paytm number.";
            if (paytm.size() != 10 || !allDigits(paytm)) return "Type the 10-digit mobile number of your Paytm wallet.";
            return {};
        case Kind::Upi:
            if (upi.empty()) return "Type your UPI address.";
            if (!validUpi(upi)) return "Type the UPI address as name@bank.";
            return {};
        case Kind::Bank:
            // All three fields are checked for being empty before the form of any is judged, so
            // the player is first led through what is still missing.
            if (bankName.empty()) return "Type your bank's name.";
            if (account.empty()) return "Type your account number.";
            if (ifsc.empty()) return "Type your bank's IFSC code.";
            if (bankName.size() > 64) return "The bank's name is too long.";
            if (account.size() < 9 || account.size() > 18 || !allDigits(account))
                return "The account number is 9 to 18 digits.";
            if (!validIfsc(ifsc)) return "The IFSC code is 11 characters, such as SBIN0001234.";
            return {};
    }
    // Reached only by a kind outside the three cases above, which is then reported as having no
    // problem.
    return {};
}

// Keeps the length and the last four characters: "9876543210" becomes "******3210". The size test
// also keeps the subtraction below from wrapping around for texts shorter than four.
std::string PayoutDestination::masked(std::string_view detail) {
    if (detail.size() <= 4) return std::string(detail);
    return std::string(detail.size() - 4, '*') + std::string(detail.substr(detail.size() - 4));
}

// ---- deposits ----

std::string WalletClient::paymentPage(const BackendSettings& settings, std::string_view name, std::string_view email,
                                      std::string_view number, std::string_view amount) {
    using platform::percentEncode;
    // This is an address for a page to open, not a request. The values are encoded one by one,
    // since encoding the joined text would also escape the separators between them.
    return platform::cat(settings.url(Server::Account, BackendPaths::cashfreePay), "?name=", percentEncode(name),
                         "&email=", percentEncode(email), "&number=", percentEncode(number),
                         "&amount=", percentEncode(amount));
}

// Only gives the address, as failurePage does, so that a caller can compare or open it.
std::string WalletClient::successPage(const BackendSettings& settings) {
    return settings.url(Server::Account, BackendPaths::cashfreeSuccess);
}

std::string WalletClient::failurePage(const BackendSettings& settings) {
    return settings.url(Server::Account, BackendPaths::cashfreeFailed);
}

WalletClient::Request WalletClient::addWallet(const BackendSettings& settings, const std::string& uid,
                                              std::string_view amount) {
    return WebRequest::post(settings.url(Server::Account, BackendPaths::addWallet),
                            WebForm().add("user_id", uid).add("amount", std::string(amount)));
}

std::string WalletClient::olderPaymentPage(const BackendSettings& settings, const std::string& uid,
                                           std::string_view amount) {
    return platform::cat(settings.url(Server::Site, BackendPaths::razorpayPay),
                         "?user_id=", platform::percentEncode(uid), "&amount=", platform::percentEncode(amount));
}

WalletClient::Request WalletClient::olderPaymentForm(const BackendSettings& settings, const std::string& uid,
                                                     std::string_view amount) {
    // The user and the amount go out twice, in the address built by olderPaymentPage and in the
    // form body, both from the same arguments.
    return WebRequest::post(olderPaymentPage(settings, uid, amount),
                            WebForm().add("user_id", uid).add("amount", std::string(amount)));
}

// ---- coin plans and the balance ----

WalletClient::Request WalletClient::coinPlans(const BackendSettings& settings) {
    return WebRequest::get(settings.url(Server::Plans, BackendPaths::coinPlans));
}

// An answer that is not JSON gives an empty list, the same result as an answer without plans.
std::vector<CoinPlan> WalletClient::readPlans(std::string_view body) {
    std::vector<CoinPlan> plans;
    const auto answer = JsonAnswer::parse(body);
    if (!answer) return plans;
    for (std::size_t i = 0; i < answer->count("result"); ++i) {
        const auto price = wholeNumber(answer->element("result", i, "amount"));
        const auto coins = wholeNumber(answer->element("result", i, "coins"));
        // One bad plan ends the reading. If the third of five has a price of 0, i is 2 and the
        // first two plans are returned; the last two are not looked at. Plans in the result
        // therefore always have a positive price and count.
        if (!price || !coins || *price <= 0 || *coins <= 0) {
            platform::Log::warn(platform::cat("backend: coin plan ", i, " is not a whole price and count; ",
                                              plans.size(), " plans kept"));
            break;
        }
        plans.push_back({*price, *coins});
    }
    return plans;
}

WalletClient::Request WalletClient::requestCoins(const BackendSettings& settings, const std::string& userID,
                                                 std::int64_t price) {
    // The price is an integer, so it needs no encoding, unlike the user's id.
    return WebRequest::get(platform::cat(settings.url(Server::Plans, BackendPaths::requestCoins), "?my_referral_code=",
                                         platform::percentEncode(userID), "&request_amount=", price, "&game_name=6"));
}

WalletClient::Request WalletClient::onlineAmount(const BackendSettings& settings, const std::string& uid) {
    // The id is joined directly to the configured address, so that address has to end exactly
    // where the id begins.
    return WebRequest::get(settings.screenUrl("online_amount_url") + platform::percentEncode(uid));
}

// Nothing means that the total is missing or unreadable, which is different from a balance of
// zero; readMinimumWithdrawal keeps the same distinction.
std::optional<platform::Money> WalletClient::readTotal(const JsonAnswer& answer) {
    const auto total = answer.record("total_amount");
    if (!total) return std::nullopt;
    return AmountText::read(*total, "total amount");
}

std::optional<platform::Money> WalletClient::readMinimumWithdrawal(const JsonAnswer& answer) {
    const auto minimum = answer.record("minimum_withdrawal");
    if (!minimum) return std::nullopt;
    return AmountText::read(*minimum, "minimum withdrawal");
}

// All or nothing: if one of the three parts is missing or unreadable, none is returned, so a
// screen cannot add up a partial balance.
std::optional<Balances> WalletClient::readBalances(const JsonAnswer& answer) {
    const auto deposited = answer.record("deposited"), winnings = answer.record("winnings"),
               bonus = answer.record("bonus");
    if (!deposited || !winnings || !bonus) return std::nullopt;
    const auto d = AmountText::read(*deposited, "deposited balance"), w = AmountText::read(*winnings, "winnings"),
               b = AmountText::read(*bonus, "bonus balance");
    if (!d || !w || !b) return std::nullopt;
    return Balances{*d, *w, *b};
}

WalletClient::Request WalletClient::reachUs(const BackendSettings& settings, std::string_view name,
                                            std::string_view query) {
    return post(settings, "reach_us_url", WebForm().add("name", std::string(name)).add("query", std::string(query)));
}

// ---- withdrawals ----

WalletClient::Request WalletClient::saveDestination(const BackendSettings& settings, const std::string& uid,
                                                    const PayoutDestination& d) {
    using Kind = PayoutDestination::Kind;
    // Sends the fields of the chosen kind only. It does not validate them, so problem() should
    // have returned empty text before this is called.
    switch (d.kind) {
        case Kind::Paytm: return post(settings, "paytm_url", WebForm().add("user_id", uid).add("paytm", d.paytm));
        case Kind::Upi: return post(settings, "upi_url", WebForm().add("user_id", uid).add("upi", d.upi));
        // Leaves the switch for the bank form below, which also gives the function a return on
        // every path.
        case Kind::Bank: break;
    }
    return post(
        settings, "bank_detail_url",
        WebForm().add("user_id", uid).add("bank_name", d.bankName).add("ifsc_code", d.ifsc).add("account", d.account));
}

WalletClient::Request WalletClient::sendOtp(const BackendSettings& settings, const std::string& uid) {
    return post(settings, "otp_url", WebForm().add("user_id", uid));
}

WalletClient::Request WalletClient::withdrawWithCode(const BackendSettings& settings, const std::string& uid,
                                                     std::string_view amount, std::string_view code,
                                                     PayoutDestination::Kind destination) {
    // Indexed by the number of the Kind value, so the names must stay in the order of the enum; a
    // new kind needs its entry here, or the index runs past the end.
    static constexpr const char* kNames[] = {"paytm", "upi", "bank"};
    return post(settings, "withdraw_url",
                WebForm()
                    .add("user_id", uid)
                    .add("amount", std::string(amount))
                    .add("otp", std::string(code))
                    .add("destination", kNames[static_cast<int>(destination)]));
}

WalletClient::Request WalletClient::withdrawal(const BackendSettings& settings, const std::string& uid,
                                               std::string_view amount, std::string_view code) {
    return WebRequest::post(
        settings.url(Server::Withdrawal, BackendPaths::withdrawal),
        WebForm().add("user_id", uid).add("amount", std::string(amount)).add("otp", std::string(code)));
}

// ---- transfers ----

WalletClient::Request WalletClient::transfer(const BackendSettings& settings, const std::string& toUid,
                                             std::string_view amount, const std::string& uid) {
    // The receiver comes before the user making the transfer. Both are plain strings, so swapped
    // arguments would compile and turn the transfer round.
    return post(settings, "amount_transfer_url",
                WebForm().add("transfer_to", toUid).add("amount", std::string(amount)).add("user_id", uid));
}

WalletClient::Request WalletClient::notify(const BackendSettings& settings, std::string_view title,
                                           std::string_view message) {
    return WebRequest::post(settings.url(Server::Notification, BackendPaths::testNotification),
                            WebForm().add("title", std::string(title)).add("message", std::string(message)));
}

WalletClient::Request WalletClient::userSearch(const BackendSettings& settings) {
    return WebRequest::get(settings.screenUrl("friend_search_url"));
}

// Takes a missing member as empty text, so a player without a name is still listed. Only the
// referral code is required, and an entry without one is skipped rather than ending the list.
std::vector<FoundPlayer> WalletClient::readUsers(std::string_view body) {
    std::vector<FoundPlayer> users;
    const auto answer = JsonAnswer::parse(body);
    if (!answer) return users;
    for (std::size_t i = 0; i < answer->resultPushCount(); ++i) {
        FoundPlayer user{valueOr(*answer, i, "username"), valueOr(*answer, i, "id"), valueOr(*answer, i, "ref_code")};
        if (user.refCode.empty()) continue;  // nobody a transfer could name
        users.push_back(std::move(user));
    }
    return users;
}

// Together with readUid this can turn a referral code into the user id that transfer takes as its
// receiver.
WalletClient::Request WalletClient::playerByCode(const BackendSettings& settings, std::string_view refCode) {
    return WebRequest::get(settings.url(Server::Account, BackendPaths::playerRecord) +
                           platform::percentEncode(refCode));
}

std::optional<std::string> WalletClient::readUid(std::string_view body) {
    const auto answer = JsonAnswer::parse(body);
    auto uid = answer ? answer->record("uid") : std::nullopt;
    // An empty uid counts as none, so a caller that gets a value never has to test it for being
    // empty.
    if (uid && uid->empty()) return std::nullopt;
    return uid;
}

// ---- history ----

WalletClient::Request WalletClient::history(const BackendSettings& settings, const std::string& uid, HistoryKind kind,
                                            int page) {
    // The kind is sent as its number, so the enum's values are part of what the server is told and
    // cannot be renumbered freely. Pass the same kind to readHistory.
    return post(settings, "payment_history_url",
                WebForm().add("user_id", uid).add("walletType", static_cast<int>(kind)).add("page", page));
}

// Tells two cases apart: nothing means that the answer could not be understood, while an empty
// list means that there are no rows to show.
std::optional<std::vector<HistoryRow>> WalletClient::readHistory(std::string_view body, HistoryKind kind) {
    const auto answer = JsonAnswer::parse(body);
    if (!answer) return std::nullopt;
    std::vector<HistoryRow> rows;
    // No records: the server's refusal in place of the list, whatever else it holds.
    if (!answer->hasArray("result_push")) {
        // An object where the list should be counts as an empty history; a missing member or any
        // other type makes the answer unreadable.
        const auto& push = answer->document().find("result_push");
        if (push == answer->document().end() || !push->is_object()) return std::nullopt;
        return rows;
    }
    for (std::size_t i = 0; i < answer->resultPushCount(); ++i) {
        const auto id = answer->resultPush(i, "txn_id"), type = answer->resultPush(i, "walletType"),
                   amount = answer->resultPush(i, "amount"), text = answer->resultPush(i, "description"),
                   at = answer->resultPush(i, "created_at");
        // A row without its members ends the list there; the rows before it stay.
        if (!id || !type || !amount || !text || !at) break;
        HistoryRow row{*id, *type, *amount, *text, *at, {}};
        // Only debits carry a receiver. A missing one leaves the text empty and does not end the
        // list, unlike the five members required above.
        if (kind == HistoryKind::Debits) row.transferTo = valueOr(*answer, i, "transfer_to");
        rows.push_back(std::move(row));
    }
    return rows;
}

// ---- referrals and rewards ----

WalletClient::Request WalletClient::claimReferral(const BackendSettings& settings, const std::string& uid,
                                                  std::string_view code) {
    return post(settings, "referral_code_url", WebForm().add("user_id", uid).add("refer_code", std::string(code)));
}

WalletClient::Request WalletClient::referredFriends(const BackendSettings& settings, const std::string& uid) {
    return post(settings, "referral_history_url", WebForm().add("user_id", uid));
}

std::vector<ReferredFriend> WalletClient::readReferred(std::string_view body) {
    std::vector<ReferredFriend> friends;
    const auto answer = JsonAnswer::parse(body);
    if (!answer) return friends;
    // Stops at the first friend without a name or mobile number and keeps those before.
    for (std::size_t i = 0; i < answer->count("joined"); ++i) {
        const auto name = answer->element("joined", i, "fullname"), mobile = answer->element("joined", i, "mobile");
        if (!name || !mobile) break;
        // Masked while being read, so the full number is not part of the result.
        friends.push_back({*name, PayoutDestination::masked(*mobile)});
    }
    return friends;
}

WalletClient::Request WalletClient::rewards(const BackendSettings& settings, const std::string& uid,
                                            int utcOffsetMinutes) {
    return post(settings, "rewards_url", WebForm().add("user_id", uid).add("utc_offset", utcOffsetMinutes));
}

std::optional<RewardsState> WalletClient::readRewards(std::string_view body) {
    const auto answer = JsonAnswer::parse(body);
    // A missing status compares unequal to "True" as well, so it is refused along with any other
    // text, including "true".
    if (!answer || answer->record("status") != "True") return std::nullopt;
    RewardsState state;
    // A missing member reads as not claimed.
    state.claimedToday = answer->record("daily_claimed_today") == "True";
    // A missing or fractional day becomes 1 and a missing spin time becomes 0; both pass the range
    // test at the end.
    state.dailyDay = static_cast<int>(wholeNumber(answer->record("daily_day")).value_or(1));
    state.nextFreeSpin = wholeNumber(answer->record("next_free_spin")).value_or(0);
    for (std::size_t i = 0; i < answer->count("daily_rewards"); ++i) {
        // The entries are bare values rather than objects with named members, so the element
        // itself is turned into text.
        const auto& item = answer->document()["daily_rewards"][i];
        const auto amount = JsonAnswer::textOf(item);
        const auto coins = amount ? AmountText::read(*amount, "daily reward") : std::nullopt;
        if (!coins) break;
        state.dailyRewards.push_back(*coins);
    }
    for (std::size_t i = 0; i < answer->count("wheel_sectors"); ++i) {
        const auto sector = wholeNumber(answer->element("wheel_sectors", i, "sector"));
        const auto amount = answer->element("wheel_sectors", i, "amount");
        const auto coins = amount ? AmountText::read(*amount, "wheel sector") : std::nullopt;
        // As with the daily rewards, a bad entry ends its list but not the whole reading, so
        // either list may come out shorter than the server's.
        if (!sector || !coins) break;
        state.wheelSectors.push_back({static_cast<int>(*sector), *coins});
    }
    // A value that was sent but is out of range discards the whole state, lists included: day 8 or
    // a negative spin time gives nothing, whereas an absent day was already replaced by 1.
    if (state.dailyDay < 1 || state.dailyDay > 7 || state.nextFreeSpin < 0) return std::nullopt;
    return state;
}

WalletClient::Request WalletClient::dailyReward(const BackendSettings& settings, const std::string& uid,
                                                int utcOffsetMinutes) {
    // Sends the same offset field as rewards does; callers should give both the same value so that
    // they speak of the same local day.
    return post(settings, "daily_reward_url", WebForm().add("user_id", uid).add("utc_offset", utcOffsetMinutes));
}

WalletClient::Request WalletClient::wheelSpin(const BackendSettings& settings, const std::string& uid) {
    return post(settings, "wheel_spin_url", WebForm().add("user_id", uid));
}

// The reply is filled first, so a refusal still carries its message and status. The other members
// are then read independently, and one that is missing does not stop the rest.
DrawReply WalletClient::readDraw(std::string_view body) {
    DrawReply draw;
    draw.reply = readRecord(body, success::reward);
    const auto answer = JsonAnswer::parse(body);
    if (!answer) return draw;
    if (const auto sector = wholeNumber(answer->record("sector"))) draw.sector = static_cast<int>(*sector);
    if (const auto day = wholeNumber(answer->record("day"))) draw.day = static_cast<int>(*day);
    if (const auto amount = answer->record("amount"))
        draw.amount = AmountText::read(*amount, "reward").value_or(platform::Money{});
    // An unreadable balance stays empty, while an unreadable amount above becomes zero; test the
    // balance before showing it.
    if (const auto coins = answer->record("coins")) draw.balance = AmountText::read(*coins, "balance");
    draw.nextFreeSpin = wholeNumber(answer->record("next_free_spin"));
    return draw;
}

// ---- readings ----

WalletReply WalletClient::readFlat(std::string_view body, SuccessRule test) {
    const FlatAnswer flat(body);
    WalletReply reply{flat.value("message"), flat.value("status"), false};
    reply.accepted = test.passes(reply.message, reply.status);
    return reply;
}

// If the body is not JSON, both texts stay empty and the test fails, because an empty expected
// text is never compared.
WalletReply WalletClient::readRecord(std::string_view body, SuccessRule test) {
    WalletReply reply;
    if (const auto answer = JsonAnswer::parse(body)) {
        // The record's own member is preferred, then the fallback field, and empty text if neither
        // is there; status follows the same order.
        reply.message = answer->record("message").value_or(answer->field("message").value_or(""));
        reply.status = answer->record("status").value_or(answer->field("status").value_or(""));
    }
    reply.accepted = test.passes(reply.message, reply.status);
    return reply;
}

}  // namespace backend
