// How the login screen reads answers that the project's own server never sends, served
// one at a time by a canned loopback server.
#include <gtest/gtest.h>

#include <string>

#include "ClientDevice.hpp"
#include "LogCapture.hpp"
#include "LoopbackHttpServer.hpp"

namespace {

using backend::APIManager;
using backend::testing::ClientDevice;
using backend::testing::LogCapture;
using backend::testing::LoopbackHttpServer;

// The login answer of a player whose record is complete, with the given message and status.
std::string loginAnswer(const std::string& message, const std::string& status) {
    return R"({"result_push":[{"message":")" + message + R"(","status":")" + status +
           R"(","username":"kim","coins":"12.5","online_amount":"1","offline_amount":"2","my_referral_code":"KIM42",)"
           R"("uid":"7","reference_code":"REF9","fullname":"Kim Lee","mobile":"555","email":"kim@mail.test",)"
           R"("paytm":"0","upi":"0","bank_name":"0","ifsc_code":"0","account":"0","deposite_amount":"0",)"
           R"("withdraw_amount":"0","games_won":"3","cash_won":"0","aadhar_first":"0","aadhar_second":"0",)"
           R"("pan_pic":"0","profile_pic":"0"}]})";
}

TEST(APIManagerAnswerTest, LoginSucceedsOnTheMessageOrTheStatusComparedExactly) {
    struct Case {
        const char* message;
        const char* status;
        bool loggedIn;
    };
    const Case cases[] = {
        {"Login Successfull", "True", true},
        {"Login Successfull", "False", true},
        {"Welcome", "True", true},
        {"Welcome", "true", false},
        {"login successfull", "False", false},
    };
    for (const auto& c : cases) {
        LogCapture log;
        LoopbackHttpServer server(LoopbackHttpServer::answer(200, loginAnswer(c.message, c.status)));
        ClientDevice phone(server.url(""));
        phone.api->OnLoginBtnClick("kim", "secretkim");
        ASSERT_TRUE(phone.settle()) << c.message << " " << c.status;
        const auto label = std::string(c.message) + " " + c.status;
        EXPECT_EQ(phone.game().userID, c.loggedIn ? "KIM42" : "") << label;
        EXPECT_EQ(phone.preferences().hasKey(APIManager::kLoginKey), c.loggedIn) << label;
        EXPECT_EQ(phone.error->text, c.message) << label;
        EXPECT_EQ(phone.game().nameMy, "kim") << label << ": the name is set whatever the outcome";
        if (c.loggedIn) {
            EXPECT_FLOAT_EQ(phone.game().coinsCount, 12.5f) << label;
            EXPECT_EQ(phone.account().Uid, "7") << label;
            EXPECT_EQ(phone.account().gamesWon, "3") << label;
        }
    }
}

TEST(APIManagerAnswerTest, ARecordMissingAMemberKeepsTheFieldsReadBeforeIt) {
    // No "upi": the contact fields before it are read, the totals after it are not.
    LoopbackHttpServer server(LoopbackHttpServer::answer(
        200, R"({"result_push":[{"username":"lou","coins":"40","uid":"8","reference_code":"R1","online_amount":"0",)"
             R"("offline_amount":"0","fullname":"Lou","mobile":"556","email":"lou@mail.test","paytm":"99",)"
             R"("bank_name":"B","games_won":"5"}]})"));
    LogCapture log;
    ClientDevice phone(server.url(""));
    phone.game().userID = "LOU1";
    phone.game().coinsCount = 3;
    phone.api->GetPlayerData();
    ASSERT_TRUE(phone.settle());
    EXPECT_EQ(server.received().target, "/public/api/client_details/my_referral_code=LOU1");
    const auto& fields = phone.account();
    EXPECT_EQ(fields.Uid, "8");
    EXPECT_EQ(fields.paytmNumber, "99");
    EXPECT_EQ(fields.bankName, "");
    EXPECT_EQ(fields.gamesWon, "");
    EXPECT_FLOAT_EQ(phone.game().coinsCount, 3) << "the balance is set only by a whole record";
    EXPECT_TRUE(log.mentions("Catch for version called"));
}

TEST(APIManagerAnswerTest, ATableListStopsAtAnElementWithoutTheSpacedFeeKey) {
    LoopbackHttpServer server(LoopbackHttpServer::answer(
        200, R"({"result_push":[{"table_id":"3","betting type":"4","betting value ":"20","winning amount":"72"},)"
             R"({"table_id":"4","betting type":"2","betting value":"10","winning amount":"18"},)"
             R"({"table_id":"5","betting type":"2","betting value ":"10","winning amount":"18"}]})"));
    LogCapture log;
    ClientDevice phone(server.url(""));
    phone.api->Betting();
    ASSERT_TRUE(phone.settle());
    ASSERT_EQ(phone.api->fourPlayerBetting.size(), 1u);
    EXPECT_TRUE(phone.api->twoPlayerBetting.empty());
    EXPECT_EQ(phone.api->fourPlayerBetting[0].tableId, "3");
    EXPECT_FLOAT_EQ(phone.game().currentBetAmount, 20) << "the first element is current, whatever its type";
    EXPECT_EQ(phone.api->tablevalue, "4");
}

TEST(APIManagerAnswerTest, ANewerMessageRestartsTheTwoSecondClear) {
    LoopbackHttpServer server(LoopbackHttpServer::answer(200, "{}"));
    LogCapture log;
    ClientDevice phone(server.url(""));
    phone.api->OnLoginBtnClick("", "");
    phone.device.runFor(1.5);
    phone.api->OnLoginBtnClick("kim", "");
    phone.device.runFor(1.5);
    EXPECT_EQ(phone.error->text, "Password Can't be Blank");
    phone.device.runFor(0.6);
    EXPECT_EQ(phone.error->text, "");
}

}  // namespace
