// What an entry fee and a claim send, and how a fee whose answer is lost goes again, served
// one canned answer at a time by a loopback server.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "ClientDevice.hpp"
#include "LogCapture.hpp"
#include "LoopbackHttpServer.hpp"
#include "backend/BackendCoinLedger.hpp"

namespace {

using backend::testing::ClientDevice;
using backend::testing::LogCapture;
using backend::testing::LoopbackHttpServer;
using platform::Money;

// The balance of 90 fits the 100 coins that Answered starts with, less a fee of 10.
const std::string kBooked = LoopbackHttpServer::answer(
    200, R"({"result_push":[{"message":"Amount Deducted Successfully","status":"True","amount":"10","coins":"90"}]})");
// A refusal comes with HTTP 200, so it counts as an answer: the fee is not sent again.
const std::string kRefused =
    LoopbackHttpServer::answer(200, R"({"result_push":[{"message":"Not enough coins","status":"False"}]})");
// The body says "False" just as a refusal does, but the 503 makes it a fee without an outcome,
// which goes again.
const std::string kBusy =
    LoopbackHttpServer::answer(503, R"({"result_push":[{"message":"Server busy","status":"False"}]})");
const std::string kFailedCommit = LoopbackHttpServer::answer(500, "");
// Also final: a fee is not repeated once the session has ended.
const std::string kLoggedOut =
    LoopbackHttpServer::answer(401, R"({"result_push":[{"message":"Login required","status":"False"}]})");
// The server read the request and the connection closed before any answer.
const std::string kLost;

// Splits a form body at "&" and each piece at its first "=". Values stay as they were sent, with
// no percent-decoding; a piece without "=" is skipped, and of two equal names the later one wins.
std::map<std::string, std::string> formOf(const std::string& body) {
    std::map<std::string, std::string> fields;
    std::size_t at = 0;
    while (at <= body.size()) {
        // Without a further "&" the search gives npos, and min turns that into the end of the
        // body.
        const auto end = std::min(body.find('&', at), body.size());
        const auto pair = body.substr(at, end - at);
        const auto equals = pair.find('=');
        if (equals != std::string::npos) fields[pair.substr(0, equals)] = pair.substr(equals + 1);
        // After the last piece this lands one past the body's size, which ends the loop; an empty
        // body takes one pass and yields no fields.
        at = end + 1;
    }
    return fields;
}

// A player with an account (not a guest) on a phone whose every request gets the next answer.
struct Answered {
    // The server must be declared before the phone, since members are built in that order and the
    // phone takes its URL.
    explicit Answered(std::vector<std::string> answers) : server(std::move(answers)), phone(server.url("")) {
        // The account is filled in directly instead of by logging in, because a login would use up
        // canned answers meant for the request under test.
        phone.game().userID = "LOU1";
        phone.game().coinsCount = Money::coins(100);
        phone.account().Uid = "7";
    }
    // One form for each request the server read, in the order of arrival, including those whose
    // answer was lost.
    std::vector<std::map<std::string, std::string>> sentForms() {
        std::vector<std::map<std::string, std::string>> forms;
        for (const auto& request : server.receivedAll()) forms.push_back(formOf(request.body));
        return forms;
    }
    LogCapture log;
    LoopbackHttpServer server;
    ClientDevice phone;
};

// The key lets the server recognise a repeated fee, so it has to stay the same over all sendings.
// The limit is the first sending and three more: in the case that is never answered, four sendings
// go out and the fee is then reported as not booked.
TEST(EntryFeeTest, AFeeWithoutTheServersAnswerGoesAgainWithItsKeyThreeTimesAtMost) {
    struct Case {
        const char* label;
        std::vector<std::string> answers;
        bool booked;
    };
    // The answers double as the expected number of sendings: a case with three failures and a
    // booking must produce exactly four requests.
    const Case cases[] = {
        {"booked at once", {kBooked}, true},
        {"its answer lost, then booked", {kLost, kBooked}, true},
        {"busy, a failed commit, lost, then booked", {kBusy, kFailedCommit, kLost, kBooked}, true},
        {"never answered", {kBusy, kLost, kBusy, kLost}, false},
        {"refused", {kRefused}, false},
        {"the session ended", {kLoggedOut}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Answered fee(c.answers);
        std::optional<bool> booked;
        fee.phone.api->tablevalue = "3";
        fee.phone.api->DeductCoins(Money::coins(10), [&](bool b) { booked = b; });
        ASSERT_TRUE(fee.phone.settle());
        EXPECT_EQ(booked, c.booked);
        // The phone's 100 coins drop to 90 only on a booking; a fee given up after lost answers
        // leaves the figure alone.
        EXPECT_EQ(fee.phone.game().coinsCount, Money::coins(c.booked ? 90 : 100));

        const auto forms = fee.sentForms();
        // This has to be a fatal check, because reading the first form below needs at least one
        // request.
        ASSERT_EQ(forms.size(), c.answers.size()) << "one sending per answer, and none after an answer";
        const auto key = forms.front().at("idempotency_key");
        EXPECT_TRUE(std::regex_match(key, std::regex("[0-9a-f]{32}"))) << key;
        for (const auto& form : forms) {
            EXPECT_EQ(form.at("idempotency_key"), key) << "every sending is the same fee";
            EXPECT_EQ(form.at("table_id"), "3");
            EXPECT_EQ(form.at("amount"), "10");
        }
    }
}

// Coins may have moved on the server since the phone last read them (an operator's credit):
// the balance an answer carries is shown, and only an answer without one moves the phone's.
TEST(EntryFeeTest, TheBalanceAfterAFeeOrAClaimIsTheOneTheServerAnswers) {
    // Builds a successful answer. A null balance leaves the "coins" field out entirely, which is
    // not the same as sending an empty one.
    const auto booked = [](const char* amount, const char* coins) {
        const std::string balance = coins ? std::string(R"(,"coins":")") + coins + "\"" : "";
        return LoopbackHttpServer::answer(
            200, std::string(R"({"result_push":[{"message":"Done","status":"True","amount":")") + amount + "\"" +
                     balance + "}]}");
    };
    struct Case {
        const char* label;
        std::string answer;
        std::function<void(backend::APIManager&)> send;
        Money shown;
    };
    // The balances differ from what the phone would work out from its own 100: 90 for the fee, 118
    // for the winning and 110 for the refund. Showing 140, 168 and 160 proves that the server's
    // figure was taken. The last case has no figure to take, so 100 less 10 is right.
    const Case cases[] = {
        {"a fee", booked("10", "140"), [](auto& api) { api.DeductCoins(Money::coins(10)); }, Money::coins(140)},
        {"a winning", booked("18", "168"), [](auto& api) { api.AddCoins(Money::coins(18)); }, Money::coins(168)},
        {"a refund", booked("10", "160"), [](auto& api) { api.RefundEntryFee(Money::coins(10)); }, Money::coins(160)},
        {"a fee whose answer names no balance", booked("10", nullptr),
         [](auto& api) { api.DeductCoins(Money::coins(10)); }, Money::coins(90)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Answered movement({c.answer});
        c.send(*movement.phone.api);
        ASSERT_TRUE(movement.phone.settle());
        EXPECT_EQ(movement.phone.game().coinsCount, c.shown);
    }
}

// A balance asked for while a fee is on its way may come back after the fee's answer, read
// before the fee was booked: the fee's figure stays.
TEST(EntryFeeTest, ABalanceReadBeforeABookingNeverOvertakesIt) {
    const auto record = LoopbackHttpServer::answer(200, R"({"result_push":[{"username":"lou","coins":"100"}]})");
    // Answers are handed out in order: the fee gets the booking with 90 coins, and the balance
    // request gets the older record with 100.
    Answered both({kBooked, record});
    both.phone.api->DeductCoins(Money::coins(10));
    both.phone.api->RefreshBalance();
    // Both requests were started before either was answered, which is the overlap under test; the
    // stale 100 must not replace 90.
    ASSERT_TRUE(both.phone.settle());
    EXPECT_EQ(both.phone.game().coinsCount, Money::coins(90));
    ASSERT_EQ(both.server.receivedAll().size(), 2u);
    EXPECT_EQ(both.server.receivedAll().back().target, "/public/api/client_details/my_referral_code=LOU1");

    Answered alone({record});
    // With no fee on its way the same record must be believed, so the phone starts from a wrong
    // figure that the answer has to replace.
    alone.phone.game().coinsCount = Money::coins(7);
    alone.phone.api->RefreshBalance();
    ASSERT_TRUE(alone.phone.settle());
    EXPECT_EQ(alone.phone.game().coinsCount, Money::coins(100)) << "read again, it is the server's";
    // Only the user id changes, and that is enough for the balance to be treated as a guest's.
    alone.phone.game().userID = "Guest1234";
    alone.phone.api->RefreshBalance();
    EXPECT_EQ(alone.phone.api->requestsInFlight(), 0) << "a guest's balance is the phone's";
}

// Two fees for the same amount and table differ in nothing but their keys. If they shared one, the
// second could not be told from a repeated sending of the first.
TEST(EntryFeeTest, EachFeeHasAKeyOfItsOwn) {
    Answered fees({kBooked, kBooked});
    fees.phone.api->DeductCoins(Money::coins(10));
    fees.phone.api->DeductCoins(Money::coins(10));
    ASSERT_TRUE(fees.phone.settle());
    const auto forms = fees.sentForms();
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_NE(forms[0].at("idempotency_key"), forms[1].at("idempotency_key"));
}

TEST(EntryFeeTest, APrivateRoomsFeeGoesToThePrivateEndpointNamingTheRoom) {
    Answered fee({kBooked});
    // The fee goes through the ledger here, because choosing the private endpoint from the kind of
    // table is part of what is tested.
    auto& ledger = fee.phone.device.installService<match::CoinLedger>(
        std::make_unique<backend::BackendCoinLedger>(fee.phone.device));
    std::optional<bool> booked;
    ledger.DeductCoins(match::TableChoice::privateRoom("4711", Money::coins(10), 4), [&](bool b) { booked = b; });
    ASSERT_TRUE(fee.phone.settle());
    EXPECT_EQ(booked, true);
    EXPECT_EQ(fee.server.received().target, "/public/api/private-deduction");
    const auto form = formOf(fee.server.received().body);
    EXPECT_EQ(form.at("table_id"), "4711");
    EXPECT_EQ(form.at("amount"), "10");
    EXPECT_EQ(fee.phone.api->tablevalue, "4711") << "the match's claims name the room too";
}

// Nothing is guessed for a fee without its table: no request goes, and the match is not paid.
TEST(EntryFeeTest, AFeeForNoTableChosenOrANamelessOneIsNotBooked) {
    // Three ways to have no usable table: none chosen at all, a listed table without an id, and a
    // private room without one.
    for (const auto& table : {match::TableChoice{}, match::TableChoice::listed("", Money::coins(10), {}, 2),
                              match::TableChoice::privateRoom("", Money::coins(10), 2)}) {
        Answered fee({});
        auto& ledger = fee.phone.device.installService<match::CoinLedger>(
            std::make_unique<backend::BackendCoinLedger>(fee.phone.device));
        std::optional<bool> booked;
        ledger.DeductCoins(table, [&](bool b) { booked = b; });
        // Settling would return at once with nothing in flight; running on gives a request sent by
        // mistake the time to reach the server.
        fee.phone.device.runFor(1);
        // The callback must still run and say false, so that the match is not left waiting for an
        // outcome.
        EXPECT_EQ(booked, false);
        EXPECT_TRUE(fee.server.receivedAll().empty());
    }
}

// A winning and a refund are both claims, so each is sent once for either match id and both forms
// are checked alike.
TEST(EntryFeeTest, ClaimsNameTheMatchOnceTheRoomHasToldIt) {
    const std::string claimed = LoopbackHttpServer::answer(
        200, R"({"result_push":[{"message":"Winning Amount Added Successfully","status":"True","amount":"18"}]})");
    for (const std::string match : {"", "m-7f3a"}) {
        SCOPED_TRACE(match);
        // One answer for the winning and one for the refund; each is settled before the next is
        // sent.
        Answered claims({claimed, claimed});
        claims.phone.game().matchId = match;
        claims.phone.api->AddCoins(Money::coins(18));
        ASSERT_TRUE(claims.phone.settle());
        claims.phone.api->RefundEntryFee(Money::coins(10));
        ASSERT_TRUE(claims.phone.settle());
        const auto forms = claims.sentForms();
        ASSERT_EQ(forms.size(), 2u);
        for (const auto& form : forms) {
            EXPECT_EQ(form.count("match_id"), match.empty() ? 0u : 1u) << "an unknown match is not sent at all";
            // Reading a field with at throws when it is absent, so the value is compared only in
            // the pass where a match id was set.
            if (!match.empty()) {
                EXPECT_EQ(form.at("match_id"), match);
            }
        }
    }
}

}  // namespace
