// How the login screen reads answers that the project's own server never sends, served
// one at a time by a canned loopback server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClientDevice.hpp"
#include "LogCapture.hpp"
#include "LoopbackHttpServer.hpp"
#include "platform/Dialog.hpp"
#include "platform/DownloadedPictures.hpp"
#include "platform/Image.hpp"
#include "platform/Text.hpp"
#include "platform/realtime/RealtimeClient.hpp"

namespace {

using backend::APIManager;
using Place = backend::LoginStep::Place;
using backend::testing::ClientDevice;
using backend::testing::LogCapture;
using backend::testing::LoopbackHttpServer;

// The login answer of a player whose record is complete, with the given message and status.
// The records name an avatar chosen before, so reading one sends nothing more (a record without one
// has the phone save the avatar it drew, which these one-answer servers would leave unanswered).
std::string loginAnswer(const std::string& message, const std::string& status) {
    // The arguments are pasted into the JSON unescaped, so they must not contain quotes or
    // backslashes.
    return R"({"result_push":[{"message":")" + message + R"(","status":")" + status +
           R"(","username":"kim","coins":"12.5","online_amount":"1","offline_amount":"2","my_referral_code":"KIM42",)"
           R"("uid":"7","reference_code":"REF9","fullname":"Kim Lee","mobile":"555","email":"kim@mail.test",)"
           R"("paytm":"0","upi":"0","bank_name":"0","ifsc_code":"0","account":"0","deposite_amount":"0",)"
           R"("withdraw_amount":"0","games_won":"3","cash_won":"0","aadhar_first":"0","aadhar_second":"0",)"
           R"("pan_pic":"0","profile_pic":"0","avatar_id":"3"}]})";
}

// A phone of player "LOU1" with 3 coins whose every request gets this answer.
struct Answered {
    // The user id and the 3 coins take the place of a login. Since the answers used with this
    // fixture carry other balances, a balance that is still 3 shows that the answer did not set
    // one.
    explicit Answered(const std::string& body) : server(LoopbackHttpServer::answer(200, body)), phone(server.url("")) {
        phone.game().userID = "LOU1";
        phone.game().coinsCount = platform::Money::coins(3);
    }
    // Betting only starts the request, and settle then runs the phone until the answer has been
    // dealt with. Its result must be asserted, or the checks that follow could be looking at a
    // phone that is still waiting.
    bool readTables() {
        phone.api->Betting();
        return phone.settle();
    }
    bool readRecord() {
        phone.api->GetPlayerData();
        return phone.settle();
    }
    // Members are built in the order of their declaration. The server comes first because the
    // phone needs its address, and the log comes before the phone so that it is listening when the
    // phone is built.
    LoopbackHttpServer server;
    LogCapture log;
    ClientDevice phone;
};

TEST(APIManagerAnswerTest, LoginSucceedsOnTheMessageOrTheStatusComparedExactly) {
    struct Case {
        const char* message;
        const char* status;
        bool loggedIn;
    };
    // Either sign is enough by itself: the exact message logs in despite "False", and "True" logs
    // in despite another message. A difference in case spoils both, so "login successfull" and
    // "true" are refused.
    const Case cases[] = {
        {"Login Successfull", "True", true}, {"Login Successfull", "False", true},  {"Welcome", "True", true},
        {"Welcome", "true", false},          {"login successfull", "False", false},
    };
    for (const auto& c : cases) {
        LogCapture log;
        LoopbackHttpServer server(LoopbackHttpServer::answer(200, loginAnswer(c.message, c.status)));
        ClientDevice phone(server.url(""));
        phone.api->OnLoginBtnClick("kim", "secretkim");
        ASSERT_TRUE(phone.settle()) << c.message << " " << c.status;
        const auto label = std::string(c.message) + " " + c.status;
        // The user id comes from my_referral_code, not from the username or the uid.
        EXPECT_EQ(phone.game().userID, c.loggedIn ? "KIM42" : "") << label;
        // The saved login exists only after an accepted answer, so a refused one leaves nothing
        // behind in the preferences.
        EXPECT_EQ(phone.preferences().hasKey(APIManager::kLoginKey), c.loggedIn) << label;
        // A refusal shows the server's own message at the login place, while success leaves that
        // place empty.
        EXPECT_EQ(phone.shown.message(Place::Login), c.loggedIn ? "" : c.message) << label;
        EXPECT_EQ(phone.game().nameMy, c.loggedIn ? "kim" : "") << label << ": only an accepted login names the player";
        if (c.loggedIn) {
            EXPECT_EQ(phone.game().coinsCount.text(), "12.5") << label;
            EXPECT_EQ(phone.account().Uid, "7") << label;
            EXPECT_EQ(phone.account().gamesWon, "3") << label;
            // An accepted login also hands the name and the avatar to the realtime client, where
            // they become properties of the local player.
            auto& realtime = phone.device.service<platform::RealtimeClient>();
            EXPECT_EQ(realtime.localPlayerProperty("name"), "kim") << label;
            // Comparing with the game's own index, not with the 3 in the answer, tests that the
            // two agree without fixing how the answer's number is turned into an index.
            EXPECT_EQ(realtime.localPlayerProperty("avatarId"), std::to_string(phone.game().avatarMyIndex)) << label;
        }
    }
}

TEST(APIManagerAnswerTest, ARecordMissingAMemberKeepsTheFieldsReadBeforeIt) {
    // No "upi": the contact fields before it are read, the totals after it are not.
    Answered answered(R"({"result_push":[{"username":"lou","coins":"40","uid":"8","reference_code":"R1",)"
                      R"("online_amount":"0","offline_amount":"0","fullname":"Lou","mobile":"556",)"
                      R"("email":"lou@mail.test","paytm":"99","bank_name":"B","games_won":"5"}]})");
    ASSERT_TRUE(answered.readRecord());
    auto& phone = answered.phone;
    const auto& log = answered.log;
    // The id set by the fixture ends up in the request's path, so it has to be set before the
    // record is asked for.
    EXPECT_EQ(answered.server.received().target, "/public/api/client_details/my_referral_code=LOU1");
    const auto& fields = phone.account();
    EXPECT_EQ(fields.Uid, "8");
    EXPECT_EQ(fields.paytmNumber, "99");
    // The answer does contain bank_name and games_won. They stay empty because the reader takes
    // the members in its own order, whatever their order in the JSON, and stops at the absent upi.
    EXPECT_EQ(fields.bankName, "");
    EXPECT_EQ(fields.gamesWon, "");
    EXPECT_EQ(phone.game().coinsCount.text(), "3") << "the balance is set only by a whole record";
    // The reader leaves a trace in the log when it gives up, while the request itself still
    // settles as usual.
    EXPECT_TRUE(log.mentions("Catch for version called"));
}

// A record naming its pictures; "0" is a picture the player has not given.
std::string recordWithPictures(const std::string& front, const std::string& back, const std::string& pan,
                               const std::string& profile) {
    // Other tests find the coins and deposite_amount members by their exact text and replace them.
    // If those literals change here, the search finds nothing and replace throws
    // std::out_of_range.
    return R"({"result_push":[{"version":"0.1","username":"lou","coins":"40.5","uid":"8","reference_code":"R1",)"
           R"("online_amount":"0","offline_amount":"0","fullname":"Lou Ray","mobile":"556","email":"lou@mail.test",)"
           R"("paytm":"0","upi":"0","bank_name":"0","ifsc_code":"0","account":"0","deposite_amount":"7",)"
           R"("withdraw_amount":"2","games_won":"5","cash_won":"9","aadhar_first":")" +
           front + R"(","aadhar_second":")" + back + R"(","pan_pic":")" + pan + R"(","profile_pic":")" + profile +
           R"(","avatar_id":"3"}]})";
}

TEST(APIManagerAnswerTest, TheRecordsPicturesAreFetchedInTurnAndShownOnTheDashboard) {
    // Three pictures elsewhere, the PAN card's missing there; the Aadhaar back is "0".
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "picture bytes";
    // The front is an upright photo, 300 x 600, as its header says.
    const std::string upright = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x2c\0\0\x02\x58", 24);
    // The answers are handed out in the order in which requests arrive, not by path. The 404
    // therefore goes to the PAN card only as long as it is the second picture asked for.
    LoopbackHttpServer pictures({LoopbackHttpServer::answer(200, upright + "front"),
                                 LoopbackHttpServer::answer(404, "gone"),
                                 LoopbackHttpServer::answer(200, png + "face")});
    LoopbackHttpServer server(LoopbackHttpServer::answer(
        200, recordWithPictures(pictures.url("/front.png"), "0", pictures.url("/pan.png"), pictures.url("/me.png"))));
    LogCapture log;
    ClientDevice phone(server.url(""));
    // The session has to be stored before the request, so that the test can tell the host that
    // receives it from the one that must not.
    phone.preferences().setString(APIManager::kSessionKey, "session-of-lou");
    backend::MenuWidgets menu;
    std::vector<platform::Text*> labels;
    phone.device.build([&] {
        auto& root = phone.device.createRoot("Menu");
        // Each picture gets a frame of its own, because a downloaded picture is fitted to the size
        // of its parent.
        for (auto* slot : {&menu.adharFront, &menu.adharBack, &menu.pancard, &menu.playerImage, &menu.playerImage3}) {
            auto& frame = root.addChild("Frame");
            // A landscape frame makes the upright photo shrink to the height, which shows in the
            // size checked below.
            frame.transform().size = {240, 160};
            *slot = &frame.addChild("Picture");
            (*slot)->addComponent<platform::Image>();
        }
        for (auto* slot : {&menu.nameP, &menu.emailID, &menu.mainAccountBalance, &menu.totalDeposit,
                           &menu.totalWithDrawal, &menu.totalgamePlay, &menu.totalCashWin, &menu.playername}) {
            *slot = &root.addChild("Label").addComponent<platform::Text>();
            // The labels are kept in the order of the slots above, and the expected texts at the
            // end of the test follow that same order.
            labels.push_back(*slot);
        }
    });
    // The widgets must be attached before the record is requested, or the answer would find
    // nothing to fill.
    phone.api->attach(menu);
    phone.game().userID = "LOU1";
    phone.api->GetPlayerData();
    ASSERT_TRUE(phone.settle());

    const auto& asked = pictures.receivedAll();
    // Four picture members lead to three requests, since a "0" is skipped. The assertion also
    // guards the indexing that follows.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].target, "/front.png");
    EXPECT_EQ(asked[1].target, "/pan.png");
    EXPECT_EQ(asked[2].target, "/me.png");
    for (const auto& request : asked)
        EXPECT_EQ(request.headers.count("authorization"), 0u) << "the session is not sent to another host";
    // The same session does go to the project's own server, so its absence above is a matter of
    // the host and not of a missing key.
    EXPECT_EQ(server.received().headers.at("authorization"), "Bearer session-of-lou");

    // An image's sprite holds the name under which the downloaded picture is stored, and that name
    // leads to its bytes.
    const auto sprite = [](platform::SceneObject* widget) { return widget->get<platform::Image>()->sprite; };
    const auto& stored = phone.device.service<platform::DownloadedPictures>();
    EXPECT_TRUE(menu.adharFront->activeSelf());
    ASSERT_TRUE(stored.find(sprite(menu.adharFront)));
    // The bytes are kept exactly as they were received, with nothing converted or cut off.
    EXPECT_EQ(*stored.find(sprite(menu.adharFront))->bytes, upright + "front");
    // The scale is the smaller of 240/300 = 0.8 and 160/600 = 0.267, so 300 x 600 becomes 80 x
    // 160.
    EXPECT_NEAR(menu.adharFront->transform().size.x, 80, 0.01) << "upright in its landscape frame";
    EXPECT_NEAR(menu.adharFront->transform().size.y, 160, 0.01);
    EXPECT_EQ(menu.pancard->transform().size, (platform::Vec2{240, 160})) << "nothing to measure: the frame's box";
    EXPECT_FALSE(menu.adharBack->activeSelf()) << "\"0\" hides the widget";
    EXPECT_TRUE(menu.pancard->activeSelf()) << "a failed download leaves the widget shown";
    EXPECT_EQ(sprite(menu.pancard), "") << "and empty";
    EXPECT_EQ(*stored.find(sprite(menu.playerImage))->bytes, png + "face");
    // Both player images show the same stored picture, which is why one download serves the two
    // widgets.
    EXPECT_EQ(sprite(menu.playerImage3), sprite(menu.playerImage));
    // The account keeps the name of the stored picture and not the address that it was fetched
    // from.
    EXPECT_EQ(phone.account().profilePicture, sprite(menu.playerImage));

    std::vector<std::string> shown;
    for (auto* label : labels) shown.push_back(label->text);
    // The first and last labels both show the fullname, not the username "lou". Between them stand
    // the mail address, the balance, the deposit, the withdrawals, the games and the cash won.
    EXPECT_EQ(shown, (std::vector<std::string>{"Lou Ray", "lou@mail.test", "40.5", "7", "2", "5", "9", "Lou Ray"}));
    // The menu is declared after the phone and so is destroyed before it. Detaching ends the
    // connection while both still exist.
    phone.api->detach(menu);
}

TEST(APIManagerAnswerTest, ARecordWithoutPicturesAsksForNone) {
    LoopbackHttpServer server(LoopbackHttpServer::answer(200, recordWithPictures("0", "0", "0", "0")));
    LogCapture log;
    ClientDevice phone(server.url(""));
    phone.game().userID = "LOU1";
    phone.api->GetPlayerData();
    ASSERT_TRUE(phone.settle());
    // The name is filled in, so the record was read. That no picture was fetched is therefore due
    // to the "0" entries and not to an early stop.
    EXPECT_EQ(phone.account().playerName, "Lou Ray");
    EXPECT_EQ(phone.account().profilePicture, "");
    EXPECT_FALSE(log.mentions("picture")) << "no picture was fetched";
}

// A balance is read digit by digit into hundredths: a float held 16777217.01 as 16777216 and
// wrote back rounded figures; text that is no exact amount is refused and changes nothing.
TEST(APIManagerAnswerTest, ARecordsBalanceIsReadExactlyOrRefused) {
    struct Case {
        const char* coins;  // as it stands in the JSON answer: a JSON number is exact to 14 digits
        const char* shown;  // nullptr: refused
    };
    // The quotes belong to the case, as text and numbers are treated differently: the text "1e3"
    // is refused while the number 1e3 reads as 1000. "10.10" becomes 1010 hundredths and is shown
    // as 10.1, whereas 12.345 does not come out in whole hundredths and is refused.
    const Case cases[] = {
        {R"("10.10")", "10.1"},
        {R"("16777217.01")", "16777217.01"},
        {"10.1", "10.1"},
        {"250", "250"},
        {R"("-5")", nullptr},
        {R"("12.345")", nullptr},
        {R"("1e3")", nullptr},
        {"1e3", "1000"},
        {R"("9999999999999")", nullptr},
        {"1e30", nullptr},
        {R"("")", nullptr},
        // A float read these: a balance of nan passed every "does it cover the fee" test.
        {R"("nan")", nullptr},
        {R"("inf")", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        std::string record = recordWithPictures("0", "0", "0", "0");
        const std::string kept = R"("coins":"40.5")";
        // The replaced piece includes the member's name and its quotes, so a case can put in a
        // bare number as well as a text.
        record.replace(record.find(kept), kept.size(), std::string(R"("coins":)") + c.coins);
        Answered answered(record);
        ASSERT_TRUE(answered.readRecord());
        // A refused balance leaves the 3 coins given by the fixture.
        EXPECT_EQ(answered.phone.game().coinsCount.text(), c.shown ? c.shown : "3");
        // Checked in both directions: a refusal must be logged, and an accepted balance must not
        // log one.
        EXPECT_EQ(answered.log.mentions("refused the record's balance"), c.shown == nullptr);
    }
}

TEST(APIManagerAnswerTest, AnAccountTotalThatIsNoAmountEndsTheRecordAsAMissingMemberDoes) {
    // The unchanged record comes first as a control. It shows that the totals are read when all is
    // well, so the empty fields further down are due to the comma in the amount.
    Answered whole(recordWithPictures("0", "0", "0", "0"));
    ASSERT_TRUE(whole.readRecord());
    EXPECT_EQ(whole.phone.account().depositAmount, platform::Money::coins(7));
    EXPECT_EQ(whole.phone.account().cashWon, platform::Money::coins(9));

    std::string record = recordWithPictures("0", "0", "0", "0");
    const std::string deposit = R"("deposite_amount":"7")";
    record.replace(record.find(deposit), deposit.size(), R"("deposite_amount":"7,5")");
    Answered broken(record);
    ASSERT_TRUE(broken.readRecord());
    // The log names both the member and the refused text, which is what lets an operator find the
    // bad record.
    EXPECT_TRUE(broken.log.mentions("refused the deposite_amount \"7,5\""));
    EXPECT_EQ(broken.phone.account().gamesWon, "") << "nothing after it is read";
    EXPECT_EQ(broken.phone.game().coinsCount.text(), "3") << "an incomplete record sets no balance";
}

TEST(APIManagerAnswerTest, TheNotificationRefreshReadsOnlyTheVersionAndThePictures) {
    LoopbackHttpServer server(LoopbackHttpServer::answer(200, recordWithPictures("0", "0", "0", "0")));
    LogCapture log;
    ClientDevice phone(server.url(""));
    platform::SceneObject* notice = nullptr;
    phone.device.build([&] { notice = &phone.device.createRoot("Notice"); });
    backend::MenuWidgets menu;
    menu.notificationPanel = notice;
    phone.api->attach(menu);
    phone.game().userID = "LOU1";
    phone.game().coinsCount = platform::Money::coins(3);
    // The button hides the notice at once, before the answer has arrived, which is why the notice
    // is checked ahead of settle.
    phone.api->OnBtn();
    EXPECT_FALSE(notice->activeSelf());
    ASSERT_TRUE(phone.settle());
    EXPECT_EQ(phone.account().appVersionFromApi, "0.1");
    EXPECT_EQ(phone.account().playerName, "Lou Ray") << "the name is shown again after the pictures";
    EXPECT_EQ(phone.game().coinsCount.text(), "3") << "the balance is not read";
    // The record does carry a uid of 8. That it stays empty shows that this refresh passes over
    // the account fields.
    EXPECT_EQ(phone.account().Uid, "");
    phone.api->detach(menu);
}

// The fee key ends in a space. The second element lacks that space, so reading stops there, and
// the third is left out although it is well formed. The first has already been filed under four
// players by its betting type and stays.
TEST(APIManagerAnswerTest, ATableListStopsAtAnElementWithoutTheSpacedFeeKey) {
    Answered answered(
        R"({"result_push":[{"table_id":"3","betting type":"4","betting value ":"20","winning amount":"72"},)"
        R"({"table_id":"4","betting type":"2","betting value":"10","winning amount":"18"},)"
        R"({"table_id":"5","betting type":"2","betting value ":"10","winning amount":"18"}]})");
    ASSERT_TRUE(answered.readTables());
    auto& phone = answered.phone;
    ASSERT_EQ(phone.api->fourPlayerBetting.size(), 1u);
    EXPECT_TRUE(phone.api->twoPlayerBetting.empty());
    EXPECT_EQ(phone.api->fourPlayerBetting[0].tableId, "3");
    EXPECT_EQ(phone.game().currentBetAmount.text(), "20") << "the first element is current, whatever its type";
    EXPECT_EQ(phone.api->tablevalue, "4");
}

TEST(APIManagerAnswerTest, ATableWithANegativeInexactOrHugeAmountEndsTheList) {
    struct Case {
        const char* fee;
        const char* winning;
        const char* refused;
    };
    // Each case spoils one amount: a negative fee, a prize with a fraction of a hundredth, a fee
    // in exponent form and a prize that is too large. The text in the last column must name the
    // amount and quote it as the server sent it.
    const Case cases[] = {
        {"-10", "18", "entry fee \"-10\""},
        {"10", "18.005", "winning amount \"18.005\""},
        {"1e2", "18", "entry fee \"1e2\""},
        {"10", "9999999999999", "winning amount \"9999999999999\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        Answered answered(
            std::string(R"({"result_push":[{"table_id":"3","betting type":"2","betting value ":"10.10",)") +
            R"("winning amount":"18.18"},{"table_id":"4","betting type":"2","betting value ":")" + c.fee +
            R"(","winning amount":")" + c.winning + R"("}]})");
        ASSERT_TRUE(answered.readTables());
        const auto& tables = answered.phone.api->twoPlayerBetting;
        // The table read before the bad one is kept, so an unreadable amount ends the list but
        // does not empty it.
        ASSERT_EQ(tables.size(), 1u);
        // A unit is a hundredth of a coin, so "10.10" is 1010 units and "18.18" is 1818.
        EXPECT_EQ(tables[0].betting.bettingValue, platform::Money::fromUnits(1010));
        EXPECT_EQ(tables[0].betting.winningAmount, platform::Money::fromUnits(1818));
        EXPECT_TRUE(answered.log.mentions(std::string("refused the ") + c.refused));
        // Besides the refused amount, the log gives the id of the table at which the list ended.
        EXPECT_TRUE(answered.log.mentions("table 4 has no readable fee or winning amount"));
    }
}

TEST(APIManagerAnswerTest, OnlyTheOperatorsLeanLeansTheComputersDice) {
    struct Case {
        const char* answer;
        bool lean;
    };
    // The outcome follows dice_lean alone, which must read exactly "On". The difficulty makes no
    // difference: Normal with "On" leans, and Hard without it does not.
    for (const Case c : {Case{R"("difficulty":"Hard","dice_lean":"On")", true},
                         Case{R"("difficulty":"Normal","dice_lean":"On")", true},
                         Case{R"("difficulty":"Hard","dice_lean":"Off")", false},
                         // A server from before the lean had its own switch: "Hard" is a level now.
                         Case{R"("difficulty":"Hard")", false}, Case{R"("dice_lean":"on")", false},
                         Case{R"("dice_lean":"")", false}}) {
        SCOPED_TRACE(c.answer);
        LoopbackHttpServer server(
            LoopbackHttpServer::answer(200, std::string(R"({"result_push":[{)") + c.answer + "}]}"));
        LogCapture log;
        ClientDevice phone(server.url(""));
        // Starting from the opposite value means that an answer that changed nothing would fail.
        // In the false cases this also shows that a lean set earlier is switched off.
        phone.game().isHard = !c.lean;
        phone.api->BotDifficulty();
        ASSERT_TRUE(phone.settle());
        EXPECT_EQ(phone.game().isHard, c.lean);
    }
}

TEST(APIManagerAnswerTest, ARefusalInEitherSpellingHidesTheSpinnerAndShowsTheServersMessage) {
    struct Case {
        const char* flow;
        const char* status;
    };
    for (const auto& c :
         {Case{"signup", "False"}, Case{"signup", "false"}, Case{"reset", "False"}, Case{"reset", "false"}}) {
        // The message and status stand both inside result_push and at the top level, so the same
        // body serves both flows wherever each of them looks. The status is part of the message to
        // tell the cases apart.
        const std::string body = std::string(R"({"result_push":[{"message":"Nope )") + c.status + R"(","status":")" +
                                 c.status + R"("}],"message":"Nope )" + c.status + R"(","status":")" + c.status +
                                 R"("})";
        LoopbackHttpServer server(LoopbackHttpServer::answer(200, body));
        LogCapture log;
        ClientDevice phone(server.url(""));
        const bool signup = std::string(c.flow) == "signup";
        if (signup) {
            phone.api->OnRegisterBtnClick({"kim", "pw", "Kim", "1", "2", "1990", "555", "k@mail.test"});
        } else {
            phone.api->OnChangePasswordBtnClick("k@mail.test", "123456", "pw", "pw");
        }
        ASSERT_TRUE(phone.settle());
        // Each flow reports at its own place on the login screen, so the message is looked for
        // where that flow was started.
        const auto place = signup ? Place::SignUp : Place::ChangePassword;
        // A refusal has to end the loading state as well, or the spinner would stay over the form
        // and its message.
        EXPECT_FALSE(phone.shown.loading) << c.flow << " " << c.status;
        EXPECT_EQ(phone.shown.message(place), std::string("Nope ") + c.status) << c.flow;
        EXPECT_EQ(phone.shown.tone(place), platform::Dialog::Tone::Error) << c.flow;
    }
}

// Refused or unreadable: no figure is shown (an earlier player's would mislead), and nothing
// reaches the login screen, whose last account message is long out of date.
TEST(APIManagerAnswerTest, StatisticsTheServerDoesNotGiveShowNoFigures) {
    // One answer is a proper refusal that carries a misleading message, the other is not JSON at
    // all. Both must end in the same way.
    for (const char* body : {R"({"status":"False","message":"Registration successfull"})", "not an answer"}) {
        SCOPED_TRACE(body);
        Answered answered(body);
        auto& phone = answered.phone;
        phone.api->results = "Registration successfull";
        platform::Text played, two, four;
        // Figures from an earlier player are put in first, so that widgets that were simply left
        // alone would fail the test.
        played.text = two.text = four.text = "12";
        backend::MenuWidgets menu;
        menu.gamesWonTxt = &played;
        menu.twoWonTxt = &two;
        menu.fourWonTxt = &four;
        phone.api->attach(menu);
        // Taken after the setup and before the request, so any change in the count comes from the
        // statistics answer.
        const int steps = phone.shown.steps;
        ASSERT_TRUE(phone.api->PlayerStats());
        ASSERT_TRUE(phone.settle());
        // Each of the three widgets shows a single dash, which joined together make the three
        // expected here.
        EXPECT_EQ(played.text + two.text + four.text, "---");
        EXPECT_EQ(phone.shown.steps, steps);
        // The menu and its texts are locals that go before the phone does, so they are detached
        // while they still exist.
        phone.api->detach(menu);
    }
}

}  // namespace
