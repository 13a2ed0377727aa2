/*
 * Answers the requests about a player's coins: buying, balance, withdrawals, transfers, history,
 * referrals and rewards. get and post pick a method by path and return nothing for a path that is
 * not theirs. A method that belongs to one player first settles who asks through caller, owner or
 * ownerByCode, then checks the input, and then lets a class of the store do the work and turns its
 * outcome into an answer. Typed amounts become minor units on the way in and are formatted on the
 * way out. Both withdrawal forms meet in withdraw, and both histories read WalletHistory.
 */
#include "server/rest/WalletApi.hpp"

#include <spdlog/spdlog.h>

#include <charconv>

#include "platform/money/MinorUnits.hpp"
#include "server/rest/Answers.hpp"
#include "server/store/CoinPlans.hpp"
#include "server/store/ContactMessages.hpp"
#include "server/store/DailyReward.hpp"
#include "server/store/FortuneWheel.hpp"
#include "server/store/NotificationOutbox.hpp"
#include "server/store/PaymentSessions.hpp"
#include "server/store/PayoutDestination.hpp"
#include "server/store/RateLimit.hpp"
#include "server/store/Referrals.hpp"
#include "server/store/WalletHistory.hpp"
#include "server/store/WithdrawalCodes.hpp"
#include "server/store/Withdrawals.hpp"

namespace server {

using platform::MinorUnits;
using json = Answers::Json;

namespace {

// Bytes, not characters: a letter outside ASCII takes two to four of them in UTF-8.
constexpr std::size_t kMaxSearchBytes = 32;
constexpr int kMostSearchRows = 50;
// Bounds the page in both histories, which also keeps the cast to int in range.
constexpr int kMostPages = 10000;
// For one receiver in 60 seconds, whoever sends. A sixth transfer to him in that window still
// moves the money but sends no text.
constexpr int kMostTransferNotices = 5;

// What every answer that moved money carries, beside its message and status.
HttpResponse moneyAnswer(const Ledger::Movement& movement, std::string_view message, json extra = json::object()) {
    json r = Answers::statusRow("True", message);
    // The sign is dropped, so a movement of -500 units reads like one of 500; the message has to
    // say which way the money went.
    r["amount"] = Answers::money(movement.moved < 0 ? -movement.moved : movement.moved);
    r["coins"] = Answers::money(movement.balance);
    r["deposited"] = Answers::money(movement.balances.deposited);
    r["winnings"] = Answers::money(movement.balances.winnings);
    r["bonus"] = Answers::money(movement.balances.bonus);
    // Merged last: a member of extra replaces one above with the same name. extra has to be an
    // object, if an empty one, since update throws on null.
    r.update(extra);
    return Answers::row(std::move(r));
}

// An amount typed by the player: positive, at most two decimals.
std::optional<std::int64_t> positiveAmount(std::string_view text) {
    // Parsing alone is not enough, as 0 can be well formed. The handlers pass the result on as the
    // size of a payment or transfer and count on it being above zero.
    const auto units = MinorUnits::parse(text);
    if (!units || *units <= 0) return std::nullopt;
    return units;
}

std::optional<std::int64_t> wholeNumber(std::string_view text) {
    std::int64_t n = 0;
    // from_chars takes no leading space or plus sign and stops at the first character that does
    // not fit, so the end is compared as well: "12a" is refused rather than read as 12, while
    // "-330" is a valid number. A value too large for 64 bits comes back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return n;
}

// The player's time zone, in minutes east of UTC.
constexpr std::string_view kBadOffset = "utc_offset is minutes from -720 to 840";
std::optional<std::int64_t> offsetOf(const FormFields& form) {
    const auto offset = wholeNumber(form.get("utc_offset"));
    // A missing offset is refused, not taken as UTC, because it decides when the player's day
    // changes: at 20:00 UTC an offset of 330 already puts him at 01:30 the next day.
    if (!offset || !DailyReward::validOffset(*offset)) return std::nullopt;
    return offset;
}

// Exactly one of the two is filled: the fields, or refused with the parser's error text when
// nothing is returned. refused must not be null.
std::optional<FormFields> queryFields(const std::string& query, HttpResponse* refused) {
    std::string error;
    auto fields = FormFields::parse(query, &error);
    if (!fields) *refused = Answers::refusal(error);
    return fields;
}

std::string masked(std::string_view kind, std::string_view destination) {
    return kind == "upi" ? PayoutDestination::maskUpi(destination) : PayoutDestination::maskTail(destination);
}

// The gateway's page: the amount, and two forms whose hidden field names the session.
std::string paymentForms(const std::string& session, std::int64_t amount, const std::string& gatewayUrl) {
    // The session id is the one thing the forms post. No amount goes with it, so changing the page
    // cannot change what the session was opened for.
    const auto hidden = "<input type=\"hidden\" name=\"session\" value=\"" + Answers::escapeHtml(session) + "\">";
    // Without a gateway, Pay posts to this server's own address, where decidePayment settles it;
    // with one, it posts to the gateway. Cancel comes back here in both cases.
    const auto payTo = gatewayUrl.empty() ? std::string("/cashfree/success_payment.php") : gatewayUrl;
    return "<p>Amount to pay: " + Answers::escapeHtml(MinorUnits::format(amount)) +
           "</p>\n<form method=\"post\" action=\"" + Answers::escapeHtml(payTo) + "\">" + hidden +
           "<button type=\"submit\">Pay</button></form>\n" +
           "<form method=\"post\" action=\"/cashfree/payment_failed.php\">" + hidden +
           "<button type=\"submit\">Cancel</button></form>\n";
}

constexpr std::string_view kDefaultAbout =
    "Pebblecourt is a Ludo game played for coins against the computer, with friends on one phone and online.";
constexpr std::string_view kDefaultPrivacy =
    "We keep what you give us to play: your account, your matches and your coins. We share it with no one.";
constexpr std::string_view kDefaultTerms =
    "Play fair. Coins you win may be withdrawn; coins you are given may only be played.";

// Turns each line of plain text into an escaped paragraph and skips blank ones: two lines with an
// empty line between them give two paragraphs.
std::string paragraphs(std::string_view text) {
    std::string html;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const auto line = text.substr(0, end);
        if (!line.empty()) html += "<p>" + Answers::escapeHtml(line) + "</p>\n";
        // Needed to end the loop: npos + 1 wraps round to 0, so the last line would never be taken
        // off the text and would be added again without end.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return html;
}

}  // namespace

WalletApi::WalletApi(Store& store) : store_(store), accounts_(store), ledger_(store), settings_(store) {}

std::optional<std::int64_t> WalletApi::caller(const HttpRequest& request) {
    return accounts_.userForToken(Answers::bearerToken(request.authorization));
}

// Gives the caller's id, or the answer to send instead. The id in the request is a claim to be
// matched with the token, never the source of the identity.
WalletApi::Caller WalletApi::owner(const HttpRequest& request, std::string_view userId) {
    const auto me = caller(request);
    if (!me) return Answers::unauthorised();
    if (userId.empty()) return Answers::refusal("The user_id field is required");
    // Compares optionals. An id that does not parse is empty and so differs from me, which is
    // known to hold a value here; testing me first matters, as two empty optionals are equal.
    if (Answers::parseId(userId) != me) return Answers::forbidden();
    return *me;
}

// The counterpart of owner for the older requests, which name the player by referral code. Codes
// are shown to other players by userSearch, so the token has to decide here too.
WalletApi::Caller WalletApi::ownerByCode(const HttpRequest& request, std::string_view referralCode) {
    const auto me = caller(request);
    if (!me) return Answers::unauthorised();
    if (accounts_.idOfReferralCode(referralCode) != me) return Answers::forbidden();
    return *me;
}

std::optional<HttpResponse> WalletApi::get(const HttpRequest& request, std::string_view path,
                                           const std::string& query) {
    // The id is the rest of the path. This and the pages below are answered before the query is
    // parsed, so a malformed query cannot spoil them.
    if (path.rfind(kBalancePrefix, 0) == 0) return balance(request, path.substr(kBalancePrefix.size()));
    if (path == "/api/client_plan.php") return coinPlans();
    if (path == "/about-us/" || path == "/privacy-policy/" || path == "/terms-and-conditions/") return sitePage(path);
    // Opening these addresses shows a page and changes nothing; the payment is decided when a form
    // is posted to them.
    if (path == "/cashfree/success_payment.php") return Answers::page("Payment received", "");
    if (path == "/cashfree/payment_failed.php") return Answers::page("Payment cancelled", "");
    // The paths that need their query read. One listed here without a branch of its own below
    // would end up at the last lines and be answered as a history.
    const bool wallets = path == "/cashfree/pay.php" || path == "/razorpay/pay.php" ||
                         path == "/api/request_coins.php" || path == "/api/transaction_history.php" ||
                         path == "/quillfen/api/transactions.php" || path == "/api/withdraw.php" ||
                         path == "/public/api/user-search";
    if (!wallets) return std::nullopt;
    HttpResponse refused;
    const auto fields = queryFields(query, &refused);
    if (!fields) return refused;
    if (path == "/cashfree/pay.php") return payPage(request, *fields, "cashfree");
    if (path == "/razorpay/pay.php") {
        // This address names a user, so the id is matched with the token before payPage, which
        // itself goes by the token alone.
        const auto who = owner(request, fields->get("user_id"));
        if (const auto* refusal = std::get_if<HttpResponse>(&who)) return *refusal;
        return payPage(request, *fields, "razorpay");
    }
    if (path == "/api/request_coins.php") return requestCoins(request, *fields);
    if (path == "/api/withdraw.php") return olderWithdraw(request, *fields);
    if (path == "/public/api/user-search") return userSearch(request, *fields);
    const auto who = path == "/api/transaction_history.php" ? ownerByCode(request, fields->get("my_referral_code"))
                                                            : owner(request, fields->get("userid"));
    if (const auto* refusal = std::get_if<HttpResponse>(&who)) return *refusal;
    return olderHistory(std::get<std::int64_t>(who), *fields);
}

std::optional<HttpResponse> WalletApi::post(const HttpRequest& request, std::string_view path, const FormFields& form) {
    if (path == "/razorpay/pay.php") {
        const auto who = owner(request, form.get("user_id"));
        if (const auto* refusal = std::get_if<HttpResponse>(&who)) return *refusal;
        // The page itself, opened beside this form, records the session.
        return Answers::row(Answers::statusRow("True", "Open the payment page"));
    }
    if (path == "/cashfree/success_payment.php") return decidePayment(request, form, true);
    if (path == "/cashfree/payment_failed.php") return decidePayment(request, form, false);
    if (path == "/cashfree/confirm.php") return confirmPayment(form);
    if (path == "/public/api/add-wallet") return addWallet(request, form);
    if (path == "/public/api/reach-us") return reachUs(request, form);
    if (path == "/public/api/update-paytm") return saveDestination(request, form, "paytm");
    if (path == "/public/api/update-upi") return saveDestination(request, form, "upi");
    if (path == "/public/api/update-bank") return saveDestination(request, form, "bank");
    if (path == "/public/api/send-otp") return sendCode(request, form);
    if (path == "/public/api/withdraw" || path == "/public/api/withdrawal") {
        const auto who = owner(request, form.get("user_id"));
        if (const auto* refusal = std::get_if<HttpResponse>(&who)) return *refusal;
        // Filled by position: player, amount, code, kind of destination, success message. The
        // destination field holds a kind such as upi and not an address; left empty, it means the
        // kind the player chose.
        return withdraw({std::get<std::int64_t>(who), form.get("amount"), form.get("otp"), form.get("destination"),
                         "Transaction Successfully"});
    }
    if (path == "/public/api/amount-transfer") return transfer(request, form);
    if (path == "/public/api/payment-history") return history(request, form);
    if (path == "/public/api/referral-code") return referral(request, form);
    if (path == "/public/api/referred-friends") return referredFriends(request, form);
    if (path == "/public/api/rewards") return rewards(request, form);
    if (path == "/public/api/daily-reward") return dailyReward(request, form);
    if (path == "/public/api/wheel-spin") return wheelSpin(request, form);
    return std::nullopt;
}

HttpResponse WalletApi::balance(const HttpRequest& request, std::string_view id) {
    const auto who = owner(request, id);
    if (const auto* refusal = std::get_if<HttpResponse>(&who)) return *refusal;
    const auto held = ledger_.balancesOf(std::get<std::int64_t>(who));
    // The total may be more than can be withdrawn: withdraw measures a request against the
    // winnings alone.
    return Answers::row(json{{"total_amount", Answers::money(held.total())},
                             {"deposited", Answers::money(held.deposited)},
                             {"winnings", Answers::money(held.winnings)},
                             {"bonus", Answers::money(held.bonus)},
                             {"minimum_withdrawal", Answers::money(settings_.minimumWithdrawal())}});
}

// The page is opened in the game's own viewer, which sends the player's token: the session is
// his, whatever name or number the query shows.
HttpResponse WalletApi::payPage(const HttpRequest& request, const FormFields& query, std::string_view gateway) {
    const auto me = caller(request);
    if (!me) return Answers::page("Log in to pay", "<p>Log in to the game first.</p>\n", 401);
    const auto amount = positiveAmount(query.get("amount"));
    // The tests run in this order because *amount may be read only once it is known to exist. The
    // remainder refuses parts of a coin: 12.50 parses as an amount but leaves half a coin over.
    if (!amount || *amount > PaymentSessions::kMostUnits || *amount % MinorUnits::kPerCoin != 0)
        return Answers::page("Payment refused", "<p>Enter a whole amount from 1 to 100000.</p>\n");
    const auto session = PaymentSessions(store_).open(*me, *amount, gateway);
    if (!session) return Answers::page("Payment refused", "<p>Too many payments are open. Try again later.</p>\n");
    std::string body;
    if (!query.get("name").empty()) body += "<p>Paying for: " + Answers::escapeHtml(query.get("name")) + "</p>\n";
    return Answers::page("Pebblecourt payment", body + paymentForms(*session, *amount, settings_.paymentGatewayUrl()));
}

// The sandbox gateway's Pay and Cancel: each for the player's own open session only. With a
// real gateway set, only that gateway's confirmation credits a session.
HttpResponse WalletApi::decidePayment(const HttpRequest& request, const FormFields& form, bool pay) {
    const auto me = caller(request);
    if (!me) return Answers::page("Log in to pay", "<p>Log in to the game first.</p>\n", 401);
    PaymentSessions sessions(store_);
    const auto& id = form.get("session");
    const auto session = id.size() <= 64 ? sessions.find(id) : std::nullopt;
    // Another player's session gets the same 404 as one that does not exist, so the answer does
    // not reveal which ids are real.
    if (!session || session->user != *me) return Answers::page("No such payment", "", 404);
    // Cancel comes before the gateway test below and so works with a real gateway too.
    if (!pay) {
        sessions.cancel(*session);
        return Answers::page("Payment cancelled", "<p>Nothing was paid.</p>\n");
    }
    if (!settings_.paymentGatewayUrl().empty()) return Answers::page("No such payment", "", 404);
    const auto paid = sessions.pay(*session);
    if (paid.outcome != Ledger::Outcome::Done)
        return Answers::page("Payment closed", "<p>This payment is closed.</p>\n");
    return Answers::page("Payment received",
                         "<p>" + Answers::escapeHtml(MinorUnits::format(session->amount)) + " coins were added.</p>\n");
}

// A real gateway's server tells this one that a session was paid: no player's token, but the
// signature of the secret the operator shares with the gateway, and only with one set.
HttpResponse WalletApi::confirmPayment(const FormFields& form) {
    const auto secret = settings_.paymentGatewaySecret();
    PaymentSessions sessions(store_);
    const auto& id = form.get("session");
    const auto session = id.size() <= 64 ? sessions.find(id) : std::nullopt;
    // The order matters: !session has to come before the two tests that read the session. An
    // amount that does not parse is an empty optional and equals no session's amount. Whatever
    // failed, the gateway gets one and the same answer, and neither it nor the log line says which
    // test it was.
    if (secret.empty() || settings_.paymentGatewayUrl().empty() || !session ||
        MinorUnits::parse(form.get("amount")) != session->amount ||
        !PaymentSessions::signatureMatches(secret, *session, form.get("signature"))) {
        spdlog::warn("payments: a gateway confirmation was refused: no such session or a wrong signature");
        return Answers::refusal("Confirmation refused", 403);
    }
    const auto paid = sessions.pay(*session);
    if (paid.outcome != Ledger::Outcome::Done) return Answers::refusal("This payment is closed");
    return Answers::row(Answers::statusRow("True", "Payment confirmed"));
}

HttpResponse WalletApi::addWallet(const HttpRequest& request, const FormFields& form) {
    const auto who = owner(request, form.get("user_id"));
    if (const auto* refusal = std::get_if<HttpResponse>(&who)) return *refusal;
    const auto amount = positiveAmount(form.get("amount"));
    if (!amount) return Answers::refusal("Invalid amount");
    Ledger::Movement added{};
    // The amount in the form is a claim to be compared with a payment, not an order to credit it.
    // added is read in the first case alone.
    switch (PaymentSessions(store_).add(std::get<std::int64_t>(who), *amount, &added)) {
        case PaymentSessions::Added::Added: return moneyAnswer(added, "Online Amount Added Successfully");
        case PaymentSessions::Added::NoPayment: return Answers::refusal("No payment received");
        case PaymentSessions::Added::AlreadyAdded: return Answers::refusal("This payment was already added");
        case PaymentSessions::Added::OtherAmount: return Answers::refusal("The amount does not match your payment");
    }
    return Answers::refusal("No payment received");
}

HttpResponse WalletApi::coinPlans() {
    json plans = json::array();
    // Open to callers without a token. Both figures are sent as plain counts, not through the
    // money format, and requestCoins likewise reads the price as a whole number.
    for (const auto& plan : CoinPlans(store_).list())
        plans.push_back(json{{"amount", Answers::count(plan.amount)}, {"coins", Answers::count(plan.coins)}});
    return Answers::answer(json{{"result", std::move(plans)}});
}

HttpResponse WalletApi::requestCoins(const HttpRequest& request, const FormFields& query) {
    const auto who = ownerByCode(request, query.get("my_referral_code"));
    if (const auto* refusal = std::get_if<HttpResponse>(&who)) return *refusal;
    // The price picks the plan, so it has to be written as a whole number: 100 can match, 100.00
    // cannot.
    const auto price = wholeNumber(query.get("request_amount"));
    if (!price) return Answers::refusal("No coin plan has this price");
    switch (CoinPlans(store_).request(std::get<std::int64_t>(who), *price)) {
        case CoinPlans::Asked::Requested:
            return Answers::row(Answers::statusRow("True", "Coins Requested Successfully"));
        case CoinPlans::Asked::NoSuchPlan: return Answers::refusal("No coin plan has this price");
        case CoinPlans::Asked::TooMany: return Answers::refusal("Too many requests today. Please try again tomorrow");
    }
    return Answers::refusal("No coin plan has this price");
}

HttpResponse WalletApi::reachUs(const HttpRequest& request, const FormFields& form) {
    const auto me = caller(request);
    if (!me) return Answers::unauthorised();
    // Built by hand with a lowercase status, and shared by the refusals below so that they keep
    // the same two members as the success at the end.
    const auto refused = [](std::string_view message) {
        return Answers::answer(json{{"status", "false"}, {"message", message}});
    };
    if (form.get("name").empty()) return refused("Name Can't be Blank");
    if (form.get("query").empty()) return refused("Message Can't be Blank");
    switch (ContactMessages(store_).add(*me, form.get("name"), form.get("query"))) {
        case ContactMessages::Outcome::Stored: break;
        case ContactMessages::Outcome::TooLong: return refused("A field is too long");
        case ContactMessages::Outcome::TooMany: return refused("Too many messages. Please try again later");
    }
    return Answers::answer(json{{"status", "true"}, {"message", "Message sent"}});
}

// A path that is neither of the first two gets the terms, so get must let in just the three it
// lists. A text left empty in the settings gives the built-in one.
HttpResponse WalletApi::sitePage(std::string_view path) {
    if (path == "/about-us/") {
        const auto text = settings_.get("about_us");
        return Answers::page("About us", paragraphs(text.empty() ? kDefaultAbout : text));
    }
    if (path == "/privacy-policy/") {
        const auto text = settings_.get("privacy_policy");
        return Answers::page("Privacy policy", paragraphs(text.empty() ? kDefaultPrivacy : text));
    }
    const auto text = settings_.get("terms_and_conditions");
    return Answers::page("Terms and conditions", paragraphs(text.empty() ? kDefaultTerms : text));
}

HttpResponse WalletApi::saveDestination(const HttpRequest& request, const FormFields& form, std::string_view kind) {
    const auto who = owner(request, form.get("user_id"));
    if (const auto* refusal = std::get_if<HttpResponse>(&who)) return *refusal;
    const auto me = std::get<std::int64_t>(who);
    Withdrawals withdrawals(store_);
    json saved = Answers::statusRow("True", "Updated Successfully");
    if (kind == "bank") {
        const auto &name = form.get("bank_name"), &ifsc = form.get("ifsc_code"), &account = form.get("account");
        if (!PayoutDestination::validBankName(name)) return Answers::refusal("Enter the name of your bank");
        if (!PayoutDestination::validIfsc(ifsc))
            return Answers::refusal("An IFSC code is 4 capital letters then 0 then 6 letters or digits");
        if (!PayoutDestination::validAccount(account)) return Answers::refusal("An account number is 9 to 18 digits");
        withdrawals.saveBank(me, name, ifsc, account);
        // Just the masked number goes back to the screen, here and in the other branch.
        saved["account"] = PayoutDestination::maskTail(account);
    } else {
        // kind serves as form field, stored kind and answer member at once: "upi" reads the upi
        // field and answers with a upi member.
        const auto& value = form.get(kind);
        const bool valid = kind == "upi" ? PayoutDestination::validUpi(value) : PayoutDestination::validMobile(value);
        if (!valid)
            return Answers::refusal(kind == "upi" ? "A UPI address is name@bank" : "A Paytm number is 10 digits");
        withdrawals.saveDestination(me, kind, value);
        saved[std::string(kind)] = masked(kind, value);
    }
    return Answers::row(std::move(saved));
}

HttpResponse WalletApi::sendCode(const HttpRequest& request, const FormFields& form) {
    const auto who = owner(request, form.get("user_id"));
    if (const auto* refusal = std::get_if<HttpResponse>(&who)) return *refusal;
    // The answer does not contain the code, so having the token is not enough to learn it from
    // here. The status words are lowercase, unlike the True of moneyAnswer.
    if (WithdrawalCodes(store_).issue(std::get<std::int64_t>(who)) == WithdrawalCodes::Issue::TooSoon)
        return Answers::row(Answers::statusRow("false", "Please wait a minute before asking for a new code"));
    return Answers::row(Answers::statusRow("true", "A code was sent to you"));
}

// Everything that may be refused is checked before the code, so a refused withdrawal uses up
// no code; the code is checked last and a good one is used by the withdrawal it confirms.
HttpResponse WalletApi::withdraw(const WithdrawalAsked& asked) {
    const auto amount = positiveAmount(asked.amount);
    if (!amount) return Answers::refusal("Invalid amount");
    const auto minimum = settings_.minimumWithdrawal();
    if (*amount < minimum) return Answers::refusal("Minimum Withdrawl Amount is " + MinorUnits::format(minimum));
    // With 1000 coins in all and 250 of them winnings, asking for 300 is refused here. The booking
    // below can still fail; this early test spares the code.
    if (*amount > ledger_.balancesOf(asked.user).winnings)
        return Answers::refusal("Amount should be less or equal to earned coins");
    Withdrawals withdrawals(store_);
    auto kind = std::string(asked.kind);
    // A request without a kind uses the one the player chose. If he has none, or names an unknown
    // one, the next test answers as if nothing were saved.
    if (kind.empty()) kind = withdrawals.chosenKind(asked.user);
    if (kind != "paytm" && kind != "upi" && kind != "bank") return Answers::refusal("Save a payout destination first");
    const auto destination = withdrawals.destinationOf(asked.user, kind);
    if (!destination) return Answers::refusal("Save a payout destination first");
    switch (WithdrawalCodes(store_).use(asked.user, asked.code)) {
        case WithdrawalCodes::Check::Good: break;
        case WithdrawalCodes::Check::Wrong: return Answers::refusal("Invalid Otp");
        case WithdrawalCodes::Check::Expired: return Answers::refusal("The code has expired. Ask for a new one");
    }
    const auto booked = withdrawals.request(asked.user, *amount, kind, *destination);
    // The last word on the balance is the ledger's: a movement that is not Done is refused with
    // the same message as the early test.
    if (booked.movement.outcome != Ledger::Outcome::Done)
        return Answers::refusal("Amount should be less or equal to earned coins");
    return moneyAnswer(booked.movement, asked.success,
                       json{{"withdrawal_id", Answers::count(booked.id)}, {"destination", masked(kind, *destination)}});
}

// The older form names its Paytm number with the request; it is checked and saved like the
// redeem screen's.
HttpResponse WalletApi::olderWithdraw(const HttpRequest& request, const FormFields& query) {
    const auto who = ownerByCode(request, query.get("my_referral_code"));
    if (const auto* refusal = std::get_if<HttpResponse>(&who)) return *refusal;
    const auto& mobile = query.get("mobile");
    if (!PayoutDestination::validMobile(mobile)) return Answers::refusal("A Paytm number is 10 digits");
    const auto me = std::get<std::int64_t>(who);
    // Saved before withdraw runs, because withdraw reads the destination back from the store. The
    // number therefore stays saved if the withdrawal is refused.
    Withdrawals(store_).saveDestination(me, "paytm", mobile);
    return withdraw({me, query.get("amount"), query.get("otp"), "paytm", "withdrawal amount requested"});
}

HttpResponse WalletApi::transfer(const HttpRequest& request, const FormFields& form) {
    const auto who = owner(request, form.get("user_id"));
    if (const auto* refusal = std::get_if<HttpResponse>(&who)) return *refusal;
    const auto me = std::get<std::int64_t>(who);
    const auto amount = positiveAmount(form.get("amount"));
    if (!amount) return Answers::refusal("Invalid amount");
    const auto to = Answers::parseId(form.get("transfer_to"));
    if (!to) return Answers::refusal("No such player");
    const auto moved = ledger_.transfer(me, *to, *amount);
    switch (moved.outcome) {
        case Ledger::Outcome::Done: break;
        case Ledger::Outcome::SameAccount: return Answers::refusal("You cannot transfer to yourself");
        case Ledger::Outcome::InsufficientBalance: return Answers::refusal("Please Check Your Balance");
        default: return Answers::refusal("No such player");
    }
    // The money always goes; the receiver's texts are a few a minute, so tiny transfers cannot
    // flood his phone.
    if (RateLimit(store_, {"transfer_notice", kMostTransferNotices, 60}).take(std::to_string(*to))) {
        // Reached after the transfer is done, so a missing name must not stop it; the text then
        // says A player.
        const auto sender = accounts_.usernameOf(me);
        NotificationOutbox(store_).send(
            *to, sender.value_or("A player") + " sent you " + MinorUnits::format(*amount) + " coins.");
    }
    return moneyAnswer(moved, "Amount Transfer Successfully");
}

// Public fields only, and only of others: the name, the id a transfer names, the code.
HttpResponse WalletApi::userSearch(const HttpRequest& request, const FormFields& query) {
    const auto me = caller(request);
    if (!me) return Answers::unauthorised();
    const auto& search = query.get("search");
    if (search.size() > kMaxSearchBytes) return Answers::refusal("The search is too long");
    // A prefix of a name: LIKE's own wildcards in it are matched as themselves.
    std::string pattern;
    // Without the backslash an underscore would match any character. "a_b" becomes "a\_b", and the
    // percent sign added at binding stays a wildcard, so a_b1 is found and axb1 is not.
    for (char c : search) {
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    auto rows = store_.db().prepare(
        "SELECT username, id, my_referral_code FROM users WHERE id != ? AND username LIKE ? ESCAPE '\\' "
        "ORDER BY username LIMIT ?");
    // An empty search leaves the bare wildcard and lists the first 50 names other than the
    // caller's own.
    rows.bind(1, *me).bind(2, pattern + "%").bind(3, kMostSearchRows);
    json found = json::array();
    while (rows.step())
        found.push_back(
            json{{"username", rows.text(0)}, {"id", Answers::count(rows.integer(1))}, {"ref_code", rows.text(2)}});
    return Answers::answer(json{{"result_push", std::move(found)}});
}

HttpResponse WalletApi::history(const HttpRequest& request, const FormFields& form) {
    const auto who = owner(request, form.get("user_id"));
    if (const auto* refusal = std::get_if<HttpResponse>(&who)) return *refusal;
    const auto type = wholeNumber(form.get("walletType"));
    // The range has to be checked before the cast below, which turns the number into a
    // WalletHistory::Kind without a test of its own.
    if (!type || *type < 1 || *type > 3) return Answers::refusal("walletType is 1 2 or 3");
    // A missing page means the first; a page that is there but is not a number is refused instead
    // of being read as 1.
    const auto page = form.get("page").empty() ? std::optional<std::int64_t>(1) : wholeNumber(form.get("page"));
    if (!page || *page < 1 || *page > kMostPages) return Answers::refusal("Invalid page");
    auto found = WalletHistory(store_).of(std::get<std::int64_t>(who), static_cast<WalletHistory::Kind>(*type),
                                          static_cast<int>(*page));
    // A page past the last one gets this answer too, not just an empty wallet.
    if (found.rows.empty()) {
        // The screen knows this answer by its two members.
        return Answers::answer(json{{"result_push", Answers::statusRow("False", "No Record Found")}});
    }
    // Member by member: a braced list would build and copy a pair for each member of each row.
    json rows = json::array();
    for (auto& row : found.rows) {
        auto& entry = rows.emplace_back(json::object());
        entry.emplace("txn_id", Answers::count(row.id));
        entry.emplace("walletType", Answers::count(static_cast<int>(row.kind)));
        entry.emplace("amount", Answers::money(row.amount));
        // The texts are moved out of the page instead of copied, so found.rows must not be read
        // after the loop; found.more is untouched.
        entry.emplace("description", std::move(row.description));
        entry.emplace("created_at", std::move(row.createdAt));
        entry.emplace("transfer_to", std::move(row.transferTo));
        entry.emplace("balance", std::move(row.balances));
    }
    return Answers::answer(json{
        {"result_push", std::move(rows)}, {"page", Answers::count(*page)}, {"more", found.more ? "True" : "False"}});
}

// The user must already be settled: get does that before calling. Kinds are not separated here,
// and an empty page gives an empty array instead of the no-record answer of history.
HttpResponse WalletApi::olderHistory(std::int64_t user, const FormFields& query) {
    const auto page = query.get("page").empty() ? std::optional<std::int64_t>(1) : wholeNumber(query.get("page"));
    if (!page || *page < 1 || *page > kMostPages) return Answers::refusal("Invalid page");
    json rows = json::array();
    for (const auto& row : WalletHistory(store_).of(user, WalletHistory::Kind::All, static_cast<int>(*page)).rows) {
        // Member names do not match their sources: transaction_by carries the balances text and
        // status the description.
        rows.push_back(json{{"transaction_id", Answers::count(row.id)},
                            {"transaction_by", row.balances},
                            {"transaction_amount", Answers::money(row.amount)},
                            {"status", row.description},
                            {"date", row.createdAt}});
    }
    return Answers::answer(json{{"result_push", std::move(rows)}});
}

HttpResponse WalletApi::referral(const HttpRequest& request, const FormFields& form) {
    const auto who = owner(request, form.get("user_id"));
    if (const auto* refusal = std::get_if<HttpResponse>(&who)) return *refusal;
    const auto& code = form.get("refer_code");
    if (code.empty()) return Answers::refusal("RefferalCode Can't be Blank");
    Ledger::Movement reward{};
    // The reward's size is read from the settings at the moment of the claim. reward is read in
    // the Claimed case alone.
    switch (Referrals(store_).claim(std::get<std::int64_t>(who), code, settings_.referralReward(), &reward)) {
        case Referrals::Outcome::Claimed: return moneyAnswer(reward, "Referral reward added");
        case Referrals::Outcome::NoSuchCode: return Answers::refusal("Invalid referral code");
        case Referrals::Outcome::OwnCode: return Answers::refusal("You cannot use your own referral code");
        case Referrals::Outcome::AlreadyClaimed: return Answers::refusal("You have already used a referral code");
        case Referrals::Outcome::TooLate:
            // The 7 is just text here and is not passed to claim, so it has to be kept in step
            // with the limit that Referrals applies.
            return Answers::refusal("Referral codes can only be used in the first 7 days");
    }
    return Answers::refusal("Invalid referral code");
}

HttpResponse WalletApi::referredFriends(const HttpRequest& request, const FormFields& form) {
    const auto who = owner(request, form.get("user_id"));
    if (const auto* refusal = std::get_if<HttpResponse>(&who)) return *refusal;
    json joined = json::array();
    for (const auto& friendOf : Referrals(store_).friendsOf(std::get<std::int64_t>(who)))
        joined.push_back(json{{"fullname", friendOf.name}, {"mobile", friendOf.mobile}});
    // joined is tested before it is moved into the body. The member is sent even when empty,
    // beside a False status.
    json body =
        joined.empty() ? Answers::statusRow("False", "Data not found") : Answers::statusRow("True", "Referred History");
    body["joined"] = std::move(joined);
    return Answers::answer(body);
}

HttpResponse WalletApi::rewards(const HttpRequest& request, const FormFields& form) {
    const auto who = owner(request, form.get("user_id"));
    if (const auto* refusal = std::get_if<HttpResponse>(&who)) return *refusal;
    const auto offset = offsetOf(form);
    if (!offset) return Answers::refusal(kBadOffset);
    const auto me = std::get<std::int64_t>(who);
    const auto daily = DailyReward(store_).status(me, *offset);
    json r = Answers::statusRow("True", "Rewards");
    r["daily_claimed_today"] = daily.claimedToday ? "True" : "False";
    r["daily_day"] = Answers::count(daily.day);
    r["next_free_spin"] = Answers::count(FortuneWheel(store_).nextFreeSpin(me));
    json days = json::array();
    for (const auto amount : settings_.dailyRewards()) days.push_back(Answers::money(amount));
    json sectors = json::array();
    // Sectors are numbered from 0 in the order of the settings, so reordering them there renumbers
    // them for the client.
    int index = 0;
    for (const auto& sector : settings_.wheelSectors())
        sectors.push_back(json{{"sector", Answers::count(index++)}, {"amount", Answers::money(sector.amount)}});
    return Answers::answer(json{{"result_push", json::array({std::move(r)})},
                                {"daily_rewards", std::move(days)},
                                {"wheel_sectors", std::move(sectors)}});
}

HttpResponse WalletApi::dailyReward(const HttpRequest& request, const FormFields& form) {
    const auto who = owner(request, form.get("user_id"));
    if (const auto* refusal = std::get_if<HttpResponse>(&who)) return *refusal;
    const auto offset = offsetOf(form);
    if (!offset) return Answers::refusal(kBadOffset);
    Ledger::Movement reward{};
    int day = 0;
    // What is not AlreadyClaimed counts as paid, so a further outcome would need a test of its
    // own. claim is given both the movement and the day to fill in.
    if (DailyReward(store_).claim(std::get<std::int64_t>(who), *offset, &reward, &day) ==
        DailyReward::Outcome::AlreadyClaimed)
        return Answers::refusal("Daily reward already claimed today");
    return moneyAnswer(reward, "Daily Reward Added Successfully", json{{"day", Answers::count(day)}});
}

HttpResponse WalletApi::wheelSpin(const HttpRequest& request, const FormFields& form) {
    const auto who = owner(request, form.get("user_id"));
    if (const auto* refusal = std::get_if<HttpResponse>(&who)) return *refusal;
    const auto spin = FortuneWheel(store_).spin(std::get<std::int64_t>(who));
    // Built before the switch because a win and a miss both carry it; the not-ready answer sends
    // the time alone.
    const json where{{"sector", Answers::count(spin.sector)}, {"next_free_spin", Answers::count(spin.nextFreeSpin)}};
    switch (spin.outcome) {
        case FortuneWheel::Outcome::Won: return moneyAnswer(spin.movement, "Wheel Reward Added Successfully", where);
        case FortuneWheel::Outcome::Nothing: {
            // A miss has no movement to report, so it does not go through moneyAnswer; the amount
            // is written as 0 by hand, and the status is False though the sector is given.
            json r = Answers::statusRow("False", "No reward this time");
            r["amount"] = "0";
            r.update(where);
            return Answers::row(std::move(r));
        }
        case FortuneWheel::Outcome::NotReady: break;
    }
    json r = Answers::statusRow("False", "The next free spin is not ready");
    r["next_free_spin"] = Answers::count(spin.nextFreeSpin);
    return Answers::row(std::move(r));
}

}  // namespace server
