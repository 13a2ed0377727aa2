/*
 * Checks how money enters a wallet through the payment pages, over HTTP as a phone or a gateway
 * would send it. A test opens a page, takes the session id from its hidden field and hands that id
 * to the pay, cancel or confirm endpoint, then reads the balances back to see whether coins were
 * booked. Add-wallet comes after payment and only reports it. Settings are written through a Store
 * in a block of its own, which closes before the requests that depend on them. The last two tests
 * cover the page's input handling, coin plans, the contact form and the site's text pages.
 */
#include <gtest/gtest.h>

#include "WalletFixture.hpp"
#include "server/store/PaymentSessions.hpp"

using testing_support::WalletFixture;

namespace {

using WalletDepositsTest = WalletFixture;

// The sandbox's Pay credits the session once; the phone's add-wallet credits nothing and is
// answered once, for the player's latest paid session at its amount.
TEST_F(WalletDepositsTest, APaidSessionIsCreditedOnceAndAddWalletOnlyTellsIt) {
    const auto ann = player("ann");
    const auto session = openPayment(ann, "250");
    ASSERT_FALSE(session.empty());
    // Not paid yet: the phone's word adds nothing.
    EXPECT_EQ(post("/public/api/add-wallet", "user_id=" + ann.uid + "&amount=250", ann.token).field("message"),
              "No payment received");
    EXPECT_EQ(balances(ann), "0 0 0 = 0");

    const auto paid = post("/cashfree/success_payment.php", "session=" + session, ann.token);
    EXPECT_NE(paid.body.find("Payment received"), std::string::npos) << paid.body;
    EXPECT_EQ(balances(ann), "250 0 0 = 250");
    // Paying the same session again books nothing.
    post("/cashfree/success_payment.php", "session=" + session, ann.token);
    EXPECT_EQ(balances(ann), "250 0 0 = 250");

    // A wrong amount is refused without using up the payment's one answer: the call with 250 right
    // after it still succeeds.
    EXPECT_EQ(post("/public/api/add-wallet", "user_id=" + ann.uid + "&amount=100", ann.token).field("message"),
              "The amount does not match your payment");
    const auto added = post("/public/api/add-wallet", "user_id=" + ann.uid + "&amount=250", ann.token);
    EXPECT_EQ(testing_support::flatValue(added.body, "message"), "Online Amount Added Successfully");
    EXPECT_EQ(testing_support::flatValue(added.body, "status"), "True");
    EXPECT_EQ(added.field("deposited"), "250");
    // The first successful answer marked the payment as told, so the repeat is refused and the
    // balance stays at 250.
    EXPECT_EQ(post("/public/api/add-wallet", "user_id=" + ann.uid + "&amount=250", ann.token).field("message"),
              "This payment was already added");
    EXPECT_EQ(balances(ann), "250 0 0 = 250");
    EXPECT_EQ(differences(), 0u);
}

TEST_F(WalletDepositsTest, NobodyPaysOrCancelsAnotherPlayersSessionAndACancelledOneIsNeverPaid) {
    const auto ann = player("ann");
    const auto bob = player("bob");
    const auto session = openPayment(ann, "40");
    // Another player's session is answered with 404, for paying and cancelling alike. A call
    // without a token gets 401, and a user_id that is not the token's own gets 403.
    EXPECT_EQ(post("/cashfree/success_payment.php", "session=" + session, bob.token).status, 404);
    EXPECT_EQ(post("/cashfree/payment_failed.php", "session=" + session, bob.token).status, 404);
    EXPECT_EQ(post("/cashfree/success_payment.php", "session=" + session).status, 401);
    EXPECT_EQ(post("/public/api/add-wallet", "user_id=" + ann.uid + "&amount=40", bob.token).status, 403);
    EXPECT_EQ(balances(ann), "0 0 0 = 0");
    EXPECT_EQ(balances(bob), "0 0 0 = 0");

    // The owner's cancel closes the session for good; the payment tried next finds it closed and
    // books nothing.
    post("/cashfree/payment_failed.php", "session=" + session, ann.token);
    EXPECT_NE(post("/cashfree/success_payment.php", "session=" + session, ann.token).body.find("closed"),
              std::string::npos);
    EXPECT_EQ(balances(ann), "0 0 0 = 0");
    // An hour later an open page is dead.
    const auto late = openPayment(ann, "40");
    // The clock is moved by hand, one second past the hour of 3600 seconds, so the test needs no
    // waiting.
    now += 3601;
    post("/cashfree/success_payment.php", "session=" + late, ann.token);
    EXPECT_EQ(balances(ann), "0 0 0 = 0");
}

// With a real gateway set, only its signed confirmation credits a session: the sandbox's Pay,
// a forged signature or another amount credit nothing.
TEST_F(WalletDepositsTest, ARealGatewaysSignedConfirmationAloneCreditsASession) {
    const std::string secret = "a-secret-shared-with-the-gateway-0123456789";
    {
        server::Store store(operatorOptions());
        server::Settings settings(store);
        ASSERT_TRUE(settings.set("payment_gateway_url", "https://pay.example.invalid/checkout"));
        ASSERT_TRUE(settings.set("payment_gateway_secret", secret));
    }
    const auto ann = player("ann");
    const auto page = get("/cashfree/pay.php?amount=30", ann.token);
    EXPECT_NE(page.body.find("action=\"https://pay.example.invalid/checkout\""), std::string::npos) << page.body;
    const auto session = openPayment(ann, "30");
    // Once a gateway is set the sandbox's Pay answers 404 even to the session's owner, so a player
    // cannot credit himself.
    EXPECT_EQ(post("/cashfree/success_payment.php", "session=" + session, ann.token).status, 404);
    // Sends no player token: the caller is the gateway, and the signature alone proves who is
    // asking.
    const auto confirm = [&](const std::string& amount, const std::string& signature) {
        return post("/cashfree/confirm.php", "session=" + session + "&amount=" + amount + "&signature=" + signature);
    };
    // The signature covers the session and the amount in minor units, so 30 coins are signed as
    // 3000.
    const auto good = server::PaymentSessions::signatureOf(secret, session, 3000);
    // Everything matches here except the secret, so the refusal can only come from the signature.
    EXPECT_EQ(
        confirm("30", server::PaymentSessions::signatureOf("another-secret-of-the-same-length-0123456", session, 3000))
            .status,
        403);
    // The signature is genuine for 31 coins, but the session was opened for 30: a valid signature
    // does not allow a different amount.
    EXPECT_EQ(confirm("31", server::PaymentSessions::signatureOf(secret, session, 3100)).status, 403);
    EXPECT_EQ(confirm("30", "").status, 403);
    EXPECT_EQ(balances(ann), "0 0 0 = 0");
    EXPECT_EQ(confirm("30", good).field("message"), "Payment confirmed");
    // Repeating the good confirmation finds the session closed, so a gateway that sends it twice
    // credits 30 once and not 60.
    EXPECT_EQ(confirm("30", good).field("message"), "This payment is closed");
    EXPECT_EQ(balances(ann), "30 0 0 = 30");
    // A payment confirmed by the gateway is told through add-wallet just like one from the
    // sandbox.
    EXPECT_EQ(post("/public/api/add-wallet", "user_id=" + ann.uid + "&amount=30", ann.token).field("status"), "True");
}

TEST_F(WalletDepositsTest, ThePaymentPageEscapesWhatTheQueryShowsAndRefusesABadAmount) {
    const auto ann = player("ann");
    // The name decodes to a script element. It must come back as text, with its angle brackets
    // turned into entities.
    const auto page = get("/cashfree/pay.php?name=%3Cscript%3Ex%3C%2Fscript%3E&amount=10", ann.token);
    EXPECT_EQ(page.body.find("<script>"), std::string::npos);
    EXPECT_NE(page.body.find("&lt;script&gt;"), std::string::npos);
    EXPECT_NE(page.body.find("Pay"), std::string::npos);
    EXPECT_NE(page.body.find("Cancel"), std::string::npos);
    // Zero, a negative, a fraction, a word and too large a number are each refused on the page
    // itself; the amount is printed on failure to tell which one got through.
    for (const char* amount : {"0", "-5", "1.5", "x", "100001"})
        EXPECT_NE(get(std::string("/cashfree/pay.php?amount=") + amount, ann.token).body.find("Payment refused"),
                  std::string::npos)
            << amount;
    EXPECT_EQ(get("/cashfree/pay.php?amount=10").status, 401);
    // The older screen's page is the player's own only.
    const auto bob = player("bob");
    // This page takes the player from the query, so the id must agree with the token: bob's token
    // with ann's id gets 403.
    EXPECT_EQ(get("/razorpay/pay.php?user_id=" + ann.uid + "&amount=10", bob.token).status, 403);
    EXPECT_NE(get("/razorpay/pay.php?user_id=" + ann.uid + "&amount=10", ann.token).body.find("name=\"session\""),
              std::string::npos);
}

TEST_F(WalletDepositsTest, CoinPlansContactFormAndSitePages) {
    const auto ann = player("ann");
    const auto plans = get("/api/client_plan.php");
    ASSERT_FALSE(plans.json["result"].empty());
    // The price is read from the first plan listed, so the test holds whatever plans the store
    // starts with.
    const auto price = plans.json["result"][0]["amount"].get<std::string>();
    EXPECT_EQ(get("/api/request_coins.php?my_referral_code=" + ann.code + "&request_amount=" + price + "&game_name=6",
                  ann.token)
                  .field("message"),
              "Coins Requested Successfully");
    // A price must equal a plan's exactly; 7 matches none, and no nearest plan is chosen.
    EXPECT_EQ(get("/api/request_coins.php?my_referral_code=" + ann.code + "&request_amount=7&game_name=6", ann.token)
                  .field("message"),
              "No coin plan has this price");

    // This endpoint answers "true" in lower case, where the wallet's endpoints say "True".
    EXPECT_EQ(post("/public/api/reach-us", "name=Ann&query=Hello", ann.token).json["status"], "true");
    EXPECT_EQ(post("/public/api/reach-us", "name=&query=Hello", ann.token).json["message"], "Name Can't be Blank");

    EXPECT_NE(get("/privacy-policy/").body.find("<p>"), std::string::npos);
    {
        server::Store store(operatorOptions());
        // Holds a line break and angle brackets, to show that each line becomes a paragraph of its
        // own and that the operator's text is escaped, not taken as markup.
        ASSERT_TRUE(server::Settings(store).set("terms_and_conditions", "Rule <one>\nRule two"));
    }
    const auto terms = get("/terms-and-conditions/");
    EXPECT_NE(terms.body.find("<p>Rule &lt;one&gt;</p>"), std::string::npos) << terms.body;
    EXPECT_NE(terms.body.find("<p>Rule two</p>"), std::string::npos);
}

}  // namespace
