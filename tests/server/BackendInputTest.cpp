/*
 * Feeds the server awkward text and checks what comes out at the other end: in the HTTP answer, in
 * a stored record and in the log. Malformed bytes travel as percent escapes in forms and URLs, or
 * are written straight into the database where the API would refuse them. The log test plays a
 * private match besides and reads back every line written in the meantime.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BackendFixture.hpp"
#include "PaidMatchFixture.hpp"
#include "server/store/Accounts.hpp"
#include "server/store/Ledger.hpp"
#include "server/store/OutboxMailSender.hpp"

using testing_support::BackendFixture;
using testing_support::ServerLogCapture;

namespace {

class BackendInputTest : public BackendFixture {};
class BackendLogTest : public testing_support::PaidMatchFixture {};

TEST_F(BackendInputTest, TextThatIsNotUtf8IsRefusedAtTheDoorInEveryForm) {
    struct Case {
        std::string path, form;
    };
    // Each form breaks UTF-8 in its own way: FF occurs in no sequence, C3 28 lacks its
    // continuation byte, ED A0 80 encodes a surrogate, C0 AF is an overlong slash, E2 82 stops one
    // byte early, and F8 would start a five-byte sequence.
    const std::vector<Case> cases{
        {"/public/api/signup", "username=uma&password=secret9&fullname=U%FF&dob=1&mobile=1&email=uma%40mail.test"},
        {"/public/api/signup", "username=uma&password=secret9&fullname=U&dob=1&mobile=1&email=u%C3%28%40mail.test"},
        {"/public/api/signup", "username=uma&password=secret9&fullname=%ED%A0%80&dob=1&mobile=1&email=uma%40mail.test"},
        {"/public/api/signup", "username=uma&password=secret9&fullname=%C0%AF&dob=1&mobile=1&email=uma%40mail.test"},
        {"/quillfen/api/register_user.php",
         "fullname=%E2%82&email=v%40mail.test&mobile=5551234&password=secret9&cpassword=secret9&pincode=1&ref=x"},
        {"/public/api/forgot-password", "email=%F8%88%80%80%80"},
    };
    for (const auto& c : cases) {
        const auto reply = post(c.path, c.form);
        // The refusal comes with status 200, so only the text of the body tells it from a success.
        EXPECT_EQ(reply.status, 200) << c.form;
        EXPECT_NE(reply.body.find("is not valid UTF-8 text"), std::string::npos) << c.form << " -> " << reply.body;
    }
    const auto zed = newPlayer("zed");
    // The same lookup answers bad bytes differently by where they stand: in the path they are
    // simply an unknown code, in the query string they get the UTF-8 message.
    EXPECT_EQ(get("/public/api/client_details/my_referral_code=%FF%FE", zed.field("token")).field("message"),
              "Invalid referral code");
    EXPECT_NE(
        get("/api/client_details.php?my_referral_code=%C3", zed.field("token")).body.find("is not valid UTF-8 text"),
        std::string::npos);
    // Real UTF-8 is welcome.
    const auto signup = post("/public/api/signup",
                             "username=uma&password=secret9&fullname=%C3%9Ama+%E2%82%AC%F0%9F%8E%B2&dob=1&mobile=1&"
                             "email=uma%40mail.test");
    // The refused forms above used this same username, so the success also shows that they did not
    // take the name.
    EXPECT_EQ(signup.field("status"), "True") << signup.body;
    // The escapes decode to the name sent, with + read as a space: C3 9A is U+00DA, E2 82 AC is
    // U+20AC and F0 9F 8E B2 is U+1F3B2.
    EXPECT_EQ(post("/public/api/login", "username=uma&password=secret9").field("fullname"),
              "\u00dama \u20ac\U0001F3B2");
}

TEST_F(BackendInputTest, ARecordAlreadyHoldingInvalidUtf8IsStillServed) {
    newPlayer("vic");
    {
        // The API refuses such text, so it is planted through SQL; the block closes this second
        // store before the login.
        server::Store store(operatorOptions());
        // char(255) is the valid character U+00FF, stored as two bytes, while the cast blob adds a
        // lone FF byte that is not UTF-8.
        store.db().execute(
            "UPDATE users SET fullname = 'V' || char(255) || CAST(X'FF' AS TEXT) WHERE username = 'vic'");
    }
    const auto login = post("/public/api/login", "username=vic&password=secretvic");
    ASSERT_EQ(login.status, 200) << login.body;
    EXPECT_EQ(login.field("status"), "True");
    // Only the first character is compared, which leaves open how the server renders the bad byte.
    EXPECT_EQ(login.field("fullname").substr(0, 1), "V");
    const auto record =
        get("/public/api/client_details/my_referral_code=" + login.field("my_referral_code"), login.field("token"));
    EXPECT_EQ(record.status, 200);
    EXPECT_TRUE(record.json.is_object()) << "the answer is valid JSON";
}

TEST_F(BackendInputTest, TheBearerSchemeIsCaseInsensitive) {
    const auto wes = newPlayer("wes");
    const std::string path = "/public/api/client_details/my_referral_code=" + wes.field("my_referral_code");
    // The last spelling also has two spaces, so extra space before the token is accepted as well.
    for (const std::string scheme : {"Bearer ", "bearer ", "BEARER ", "bEaReR  "}) {
        EXPECT_EQ(getWithAuthorization(path, scheme + wes.field("token")).field("email"), "wes@mail.test") << scheme;
    }
    // "Bearer" without a space runs straight into the token, so the scheme no longer ends where it
    // should.
    for (const std::string scheme : {"Basic ", "Bearer", "Bearerx "}) {
        EXPECT_EQ(getWithAuthorization(path, scheme + wes.field("token")).status, 401) << scheme;
    }
}

TEST_F(BackendLogTest, LoggedTextCannotForgeALineNorShowAnEmailAddress) {
    // Created first so that the sign-up and login below are captured too.
    ServerLogCapture log;
    const auto xia = newPlayer("xia");
    // A room's stake is a phone's text: a private room that names none the server can read says so.
    startPrivateMatch({"AAAA", "BBBB"}, "4821", "x\n[2026-01-01 00:00:00.000] [info] forged\r\x1b[2J");
    {
        // The outbox the real server mails through.
        const auto outbox = std::filesystem::temp_directory_path() / ("pebble-outbox-" + std::to_string(::getpid()));
        // The fixture's server mails through the recorder, so the outbox sender is called directly
        // to get whatever it logs into the capture.
        server::OutboxMailSender(outbox).sendResetCode("xia@mail.test", "123456");
        server::OutboxMailSender(outbox).sendSignupNotice("xia@mail.test", "xia");
        std::filesystem::remove_all(outbox);
    }
    const auto lines = log.lines();
    bool escapedSeen = false;
    for (const auto& line : lines) {
        // The capture is split at newlines, so an unescaped one in the stake would begin a line
        // with this date. rfind with position 0 looks at the start of the line only.
        EXPECT_NE(line.rfind("[2026-01-01", 0), 0u) << "a forged line: " << line;
        EXPECT_EQ(line.find('\r'), std::string::npos) << line;
        EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
        EXPECT_EQ(line.find("xia@mail.test"), std::string::npos) << line;
        EXPECT_EQ(line.find("123456"), std::string::npos) << line;
        // Looks for a backslash followed by n, not a newline. Without this match the checks above
        // would also pass if the stake had never been logged.
        escapedSeen |= line.find("x\\n[2026-01-01") != std::string::npos;
    }
    EXPECT_TRUE(escapedSeen) << "the private room's stake is in the warning's line, escaped";
}

}  // namespace
