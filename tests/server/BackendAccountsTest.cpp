/*
 * Drives the backend's account calls over HTTP, from sign-up and login through sessions, password
 * reset and limits to operator changes, and compares the answers field by field. An answer is read
 * in two ways: as JSON through field and json, and as flat text through flatValue, since a client
 * may use either. Time passes when a test moves now, so waits and expiries are exact and nothing
 * sleeps. Mail is recorded in mail, which is where reset codes are picked up. Sign-ups count
 * against a limit of five an hour for one address, so players made with newPlayer use up places
 * that later steps in the same test depend on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BackendFixture.hpp"
#include "server/store/Settings.hpp"

using testing_support::BackendFixture;
using testing_support::flatValue;

namespace {

// Compared whole, as JSON and as flat text, so a change of wording on the server has to be made
// here too.
constexpr const char* kTooManyLogins = "Too many failed logins. Please try again later";
// The newer form carries this text in errors[0], the older one in its flat message.
constexpr const char* kTooManySignups = "Too many sign-ups from this address. Please try again later";

// GoogleTest builds a new fixture object for every test, and the tests lean on a fresh start:
// names such as hal and gus are signed up again in several of them.
class BackendAccountsTest : public BackendFixture {
protected:
    static std::string olderSignupForm(const std::string& mobile) {
        return "fullname=Old+Form&email=" + mobile + "%40mail.test&mobile=" + mobile +
               "&password=secret9&cpassword=secret9&pincode=110001&ref=none";
    }
};

// Follows one account from sign-up to login and checks that the flat reading and the JSON reading
// of the same login body agree.
TEST_F(BackendAccountsTest, SignupThenLoginAnswersTheRecordBothReadingsAndAToken) {
    // The form is URL-encoded: %24 is a dollar sign and + a space, so the password is pa$$word and
    // the name must come back as "Ana Maria". The login below sends the password encoded in the
    // same way.
    const auto signup = post("/public/api/signup",
                             "username=ana&password=pa%24%24word&fullname=Ana+Maria&dob=01-02-1990&mobile=98765&"
                             "email=ana%40mail.test&vcode=0.1&token=abcdef123");
    EXPECT_EQ(signup.field("message"), "Registration successfull");
    EXPECT_EQ(signup.field("status"), "True");
    EXPECT_EQ(signup.field("username"), "ana");

    const auto login = post("/public/api/login", "username=ana&password=pa%24%24word");
    ASSERT_EQ(login.status, 200);
    // The game reads the login answer as flat text first, then as JSON.
    EXPECT_EQ(flatValue(login.body, "message"), "Login Successfull");
    EXPECT_EQ(flatValue(login.body, "status"), "True");
    EXPECT_EQ(flatValue(login.body, "username"), "ana");
    EXPECT_EQ(flatValue(login.body, "coins"), "0");
    // A new account gets an eight-character referral code, and until something changes it the
    // reference code is that same code.
    EXPECT_EQ(flatValue(login.body, "my_referral_code").size(), 8u);
    EXPECT_EQ(flatValue(login.body, "reference_code"), flatValue(login.body, "my_referral_code"));
    EXPECT_EQ(flatValue(login.body, "uid"), login.field("uid"));
    EXPECT_EQ(login.field("fullname"), "Ana Maria");
    EXPECT_EQ(login.field("email"), "ana@mail.test");
    EXPECT_EQ(login.field("profile_pic"), "0");
    EXPECT_EQ(login.field("version"), "0.1");
    EXPECT_EQ(login.field("token").size(), 64u);
}

// Signs up bob first so that the first two rows have a name to collide with; the other rows break
// one input rule at a time.
TEST_F(BackendAccountsTest, SignupRefusesMissingTakenAndWeakInput) {
    newPlayer("bob");
    struct Case {
        std::string form, status, message;
    };
    // The taken-name rows use an unused e-mail address, so the name alone can be the cause, and
    // BOB shows that case is ignored. The name a%2Cstatus%3ATrue decodes to "a,status:True", which
    // could pass for a status in the flat reading. The name al is one letter short of the minimum
    // of three. Note that a taken name answers "false" while the other refusals answer "False".
    const std::vector<Case> cases{
        {"username=bob&password=secret9&fullname=B&dob=1-1-1990&mobile=1&email=other%40mail.test", "false",
         "The username has already been taken"},
        {"username=BOB&password=secret9&fullname=B&dob=1-1-1990&mobile=1&email=other%40mail.test", "false",
         "The username has already been taken"},
        {"username=carl&password=secret9&fullname=C&dob=1-1-1990&mobile=1", "False", "The email field is required"},
        {"username=carl&password=123&fullname=C&dob=1-1-1990&mobile=1&email=c%40mail.test", "False",
         "The password must be at least 6 characters"},
        {"username=carl&password=secret9&fullname=C&dob=1-1-1990&mobile=1&email=nomail", "False", "Invalid Email id"},
        {"username=a%2Cstatus%3ATrue&password=secret9&fullname=C&dob=1-1-1990&mobile=1&email=c%40mail.test", "False",
         "The username must be 3 to 32 letters, digits, '.', '_' or '-'"},
        {"username=al&password=secret9&fullname=C&dob=1-1-1990&mobile=1&email=c%40mail.test", "False",
         "The username must be 3 to 32 letters, digits, '.', '_' or '-'"},
    };
    // With bob there are eight sign-ups from one address, more than the five allowed, so this loop
    // also relies on refusals not being counted. The repeated name carl works because none of its
    // rows creates an account.
    for (const auto& c : cases) {
        const auto reply = post("/public/api/signup", c.form);
        EXPECT_EQ(reply.field("status"), c.status) << c.form;
        EXPECT_EQ(reply.field("message"), c.message) << c.form;
        EXPECT_EQ(reply.json["errors"][0], c.message) << c.form;
    }
}

// A user name is public (others see it in every match), so a taken one is said; whether an
// e-mail address has an account is told to nobody but its owner, by mail.
TEST_F(BackendAccountsTest, NeitherSignupNorResetTellsWhetherAnAddressHasAnAccount) {
    // Takes the first of five places. hal, ian and the two older forms below take the other four,
    // which is why jon is turned away at the end; an extra sign-up in this test would shift that.
    newPlayer("gus");
    // Returns the whole JSON answer without the echoed user name, so that two answers can be
    // compared as strings and any other difference shows up.
    const auto newer = [&](const std::string& name, const std::string& email) {
        auto reply = post("/public/api/signup", "username=" + name +
                                                    "&password=secret9&fullname=F&dob=1-1-1990&"
                                                    "mobile=1&email=" +
                                                    email);
        reply.json["result_push"][0].erase("username");  // what was typed
        return reply.json.dump();
    };
    // Here the raw bodies are compared, so even the order of fields or a space would give a
    // difference away.
    const auto older = [&](const std::string& mobile, const std::string& email) {
        return post("/quillfen/api/register_user.php", "fullname=F&email=" + email + "&mobile=" + mobile +
                                                           "&password=secret9&cpassword=secret9&pincode=1&ref=x")
            .body;
    };
    const auto fresh = newer("hal", "hal%40mail.test");
    EXPECT_NE(fresh.find("Registration successfull"), std::string::npos) << fresh;
    EXPECT_EQ(newer("ian", "GUS%40mail.test"), fresh) << "an address with an account";
    EXPECT_EQ(older("5550102", "gus%40mail.test"), older("5550101", "old%40mail.test"));

    // Two sign-ups named this address, one on each form, and they share a single notice because
    // the clock has not moved between them.
    EXPECT_EQ(mail.notices(), (std::vector<testing_support::RecordingMailSender::Notice>{{"gus@mail.test", "gus"}}))
        << "the owner is told once an hour, and nobody else";
    // The answers above claimed success, so logging in is the way to tell that neither form made
    // an account. The last of these logins shows that gus kept his own password.
    EXPECT_EQ(post("/public/api/login", "username=ian&password=secret9").field("status"), "False") << "nothing made";
    EXPECT_EQ(post("/public/api/login", "username=5550102&password=secret9").field("status"), "False");
    EXPECT_EQ(post("/public/api/login", "username=gus&password=secretgus").field("status"), "True");
    // A sign-up naming a taken address held its place under the limit, as a new account does.
    EXPECT_EQ(post("/public/api/signup", signupForm("jon")).json["errors"][0], kTooManySignups);

    const auto forgot = [&](const std::string& email) {
        return post("/public/api/forgot-password", "email=" + email).body;
    };
    EXPECT_EQ(forgot("gus%40mail.test"), forgot("nobody%40mail.test"));
    // Picks a code sure to be wrong: 000000, unless that is the very code mailed, in which case
    // 111111. A lucky match would reset the password and make the two answers below differ for the
    // wrong reason.
    const auto wrongCode = mail.lastCode("gus@mail.test").value_or("") == "000000" ? "111111" : "000000";
    const auto reset = [&](const std::string& email) {
        return post("/public/api/reset-password",
                    "email=" + email + "&otp=" + wrongCode + "&password=newpass1&confirm_password=newpass1")
            .body;
    };
    // A wrong code for a real account and any code for an unknown address must be told apart by
    // nothing in the body.
    EXPECT_EQ(reset("gus%40mail.test"), reset("nobody%40mail.test"));
}

TEST_F(BackendAccountsTest, RepeatedWrongPasswordsFromOneAddressAreSlowedDownNotLocked) {
    newPlayer("cleo");
    // Five failures are answered as plain wrong passwords; the sixth attempt is the first to meet
    // the limit.
    for (int i = 0; i < 5; ++i) {
        const auto wrong = post("/public/api/login", "username=cleo&password=guess" + std::to_string(i));
        EXPECT_EQ(flatValue(wrong.body, "message"), "wrong username and password");
        EXPECT_EQ(flatValue(wrong.body, "status"), "False");
        // field answers "<absent>" for a key the reply does not have, so this checks that no token
        // is handed out.
        EXPECT_EQ(wrong.field("token"), "<absent>");
    }
    // Even the right password is refused while the wait runs; otherwise a correct guess would show
    // through the limit.
    const auto limited = post("/public/api/login", "username=cleo&password=secretcleo");
    EXPECT_EQ(flatValue(limited.body, "status"), "False");
    EXPECT_EQ(flatValue(limited.body, "message"), kTooManyLogins);
    // Each further failure doubles the wait: 1 s, then 2 s, then 4 s.
    for (const int wait : {1, 2, 4}) {
        // Stops one second short of the wait and expects a refusal, then adds the last second and
        // expects the password to be looked at again. For a wait of 4 that is 3 s, refused, then 1
        // s, checked. The refused attempt must not lengthen the wait, or the second check would
        // fail.
        now += wait - 1;
        EXPECT_EQ(post("/public/api/login", "username=cleo&password=x").field("message"), kTooManyLogins) << wait;
        now += 1;
        EXPECT_EQ(post("/public/api/login", "username=cleo&password=x").field("message"), "wrong username and password")
            << wait;
    }
    // The failure that ended the 4 s wait doubled it once more, so 8 s have to pass before the
    // right password is accepted.
    now += 8;
    EXPECT_EQ(post("/public/api/login", "username=cleo&password=secretcleo").field("status"), "True");
    // The owner got in: the slips of that address are forgiven.
    EXPECT_EQ(post("/public/api/login", "username=cleo&password=oops").field("message"), "wrong username and password");
    // Succeeds at once with no step of the clock: after the successful login one slip is again far
    // from five.
    EXPECT_EQ(post("/public/api/login", "username=cleo&password=secretcleo").field("status"), "True");
    // An unknown name gets the same words as a wrong password, so the message does not tell which
    // names exist.
    EXPECT_EQ(post("/public/api/login", "username=nobody&password=x").field("message"), "wrong username and password");
}

// Failures count against the address they come from and also against the account, but an address
// that has logged in to the account before is not held back by what others do.
TEST_F(BackendAccountsTest, FailuresFromOtherAddressesNeverKeepTheOwnerOut) {
    newPlayer("cara");  // logs in from 127.0.0.1, which becomes a known address of the account
    // Five failures from one other address, then twenty-five spread over many.
    for (int i = 0; i < 5; ++i) postFrom("127.0.0.2", "/public/api/login", "username=cara&password=guess");
    // This address used up its own five failures, so the right password does not help it.
    EXPECT_EQ(postFrom("127.0.0.2", "/public/api/login", "username=cara&password=secretcara").field("message"),
              kTooManyLogins);
    EXPECT_EQ(post("/public/api/login", "username=cara&password=secretcara").field("status"), "True");
    for (int i = 0; i < 25; ++i) {
        postFrom("127.0.1." + std::to_string(i + 1), "/public/api/login", "username=cara&password=guess");
    }
    EXPECT_EQ(post("/public/api/login", "username=cara&password=secretcara").field("status"), "True")
        << "the owner's own address gets in";
    // A new address of the account's is slowed by the failures heaped on it, until they pass.
    EXPECT_EQ(postFrom("127.0.2.1", "/public/api/login", "username=cara&password=secretcara").field("message"),
              kTooManyLogins);
    // 901 seconds, one more than fifteen minutes, after which the failures no longer weigh on the
    // account.
    now += 15 * 60 + 1;
    EXPECT_EQ(postFrom("127.0.2.1", "/public/api/login", "username=cara&password=secretcara").field("status"), "True");
}

TEST_F(BackendAccountsTest, UserInfoAnswersOnlyItsOwnersSession) {
    // newPlayer returns the player's record with its uid, codes and session token, which the calls
    // below reuse.
    const auto ann = newPlayer("ann");
    const auto ben = newPlayer("ben");
    const std::string path = "/quillfen/api/user_info.php?userid=" + ann.field("uid");
    const auto own = get(path, ann.field("token"));
    EXPECT_EQ(own.field("my_referral_code"), ann.field("my_referral_code"));
    EXPECT_EQ(own.field("fullname"), "ann Full");
    // A valid session of someone else gets 403, no session at all gets 401, and in both cases the
    // body must leave out the private code.
    const auto other = get(path, ben.field("token"));
    EXPECT_EQ(other.status, 403);
    EXPECT_EQ(other.field("my_referral_code"), "<absent>");
    const auto anonymous = get(path);
    EXPECT_EQ(anonymous.status, 401);
    EXPECT_EQ(anonymous.field("my_referral_code"), "<absent>");
}

// Opens two sessions for one account, as two phones would, and ends the first; the second has to
// go on working.
TEST_F(BackendAccountsTest, LogoutEndsTheSessionOfItsTokenOnly) {
    const auto dan = newPlayer("dan");
    const auto second = post("/public/api/login", "username=dan&password=secretdan");
    const std::string path = "/public/api/client_details/my_referral_code=" + dan.field("my_referral_code");
    const auto out = post("/public/api/logout", "", dan.field("token"));
    EXPECT_EQ(out.field("status"), "True");
    EXPECT_EQ(out.field("message"), "Logged out");
    EXPECT_EQ(get(path, dan.field("token")).status, 401);
    EXPECT_EQ(get(path, second.field("token")).status, 200) << "the other phone stays logged in";
    // A token that has been logged out counts as no session, so using it again is refused just
    // like sending none.
    EXPECT_EQ(post("/public/api/logout", "", dan.field("token")).status, 401);
    EXPECT_EQ(post("/public/api/logout", "").status, 401);
}

// Four failures on each of five names make twenty from one address while no name reaches five. The
// refusal of dora, who has no failure at all, must therefore come from a count kept for the
// address across names.
TEST_F(BackendAccountsTest, OneAddressGuessingManyAccountsIsLimitedToo) {
    newPlayer("dora");
    for (int name = 0; name < 5; ++name) {
        for (int i = 0; i < 4; ++i) post("/public/api/login", "username=guess" + std::to_string(name) + "&password=x");
    }
    EXPECT_EQ(flatValue(post("/public/api/login", "username=dora&password=secretdora").body, "message"),
              kTooManyLogins);
}

TEST_F(BackendAccountsTest, GuessesSentSideBySideCannotOutrunTheLimit) {
    newPlayer("eva");
    restartWith({{}, {2, 64, 16}});  // room for every guess in the hashing queue
    std::vector<std::string> guesses;
    for (int i = 0; i < 8; ++i) guesses.push_back("username=eva&password=guess" + std::to_string(i));
    // Counts the guesses whose password was really checked; the others are answered with the limit
    // message.
    int wrong = 0;
    for (const auto& reply : postSideBySide("/public/api/login", guesses)) {
        wrong += reply.field("message") == "wrong username and password";
    }
    // Exactly five of the eight, in whatever order they arrive. If a failure were counted only
    // after the slow password check, all eight could pass the limit before the first was recorded.
    EXPECT_EQ(wrong, 5);
    EXPECT_EQ(post("/public/api/login", "username=eva&password=secreteva").field("message"), kTooManyLogins);

    // Sign-ups too: one player so far, four more are allowed from this address.
    std::vector<std::string> signups;
    // Six sign-ups race for the four places left after eva, so two must be refused whichever come
    // first.
    for (const auto* name : {"fia", "gia", "hua", "ina", "jun", "kai"}) signups.push_back(signupForm(name));
    int created = 0;
    for (const auto& reply : postSideBySide("/public/api/signup", signups)) created += reply.field("status") == "True";
    EXPECT_EQ(created, 4);
}

// Three newer and two older sign-ups fill the five places together, which shows that both forms
// share one count; after that both refuse, each in its own format.
TEST_F(BackendAccountsTest, SignupsAreLimitedPerAddressOverBothForms) {
    for (const auto* name : {"ida", "ike", "ilo"}) newPlayer(name);
    // A refused sign-up holds no place.
    EXPECT_EQ(post("/public/api/signup", signupForm("ida")).field("message"), "The username has already been taken");
    // These succeed only because the refused second ida above took no place; had it been counted,
    // 5550002 would be the sixth.
    for (const auto* mobile : {"5550001", "5550002"}) {
        const auto older = post("/quillfen/api/register_user.php", olderSignupForm(mobile));
        EXPECT_EQ(flatValue(older.body, "status"), "True") << older.body;
    }

    const auto newer = post("/public/api/signup", signupForm("jon"));
    EXPECT_EQ(newer.field("status"), "False");
    EXPECT_EQ(newer.json["errors"][0], kTooManySignups);
    const auto older = post("/quillfen/api/register_user.php", olderSignupForm("5550003"));
    EXPECT_EQ(flatValue(older.body, "status"), "False");
    EXPECT_EQ(flatValue(older.body, "message"), kTooManySignups);
    // The refusal must come before anything is stored, so jon cannot log in.
    EXPECT_EQ(post("/public/api/login", "username=jon&password=secretjon").field("status"), "False");

    // One hour frees the places, and the name jon is still available.
    now += 3600;
    EXPECT_EQ(post("/public/api/signup", signupForm("jon")).field("status"), "True");
}

// The game reads these answers as flat text: a message must read there as it does in JSON,
// and nothing a player typed may stand in for a value the game reads.
TEST_F(BackendAccountsTest, FlatReadAnswersReadAsTheirJson) {
    // kim supplies the token and referral code for the GET rows and the address for the reset
    // rows.
    const auto kim = newPlayer("kim");
    // Creates the account that makes the later row with 5551234 a duplicate.
    post("/quillfen/api/register_user.php", olderSignupForm("5551234"));
    struct Case {
        std::string method, target, body;
    };
    // Used with a field name that decodes to "x,status:True": a message quoting that name
    // unaltered would plant a second status in the flat text.
    const std::string longValue(5000, 'a');
    const std::vector<Case> cases{
        {"POST", "/public/api/login", "password=b"},
        {"POST", "/public/api/login", "username=kim"},
        {"POST", "/public/api/login", "username=kim&password=wrong"},
        {"POST", "/public/api/login", "username=kim&x%2Cstatus%3ATrue=" + longValue},
        {"POST", "/public/api/reset-password", "email=kim%40mail.test&otp=1&password=newpass1"},
        {"POST", "/public/api/reset-password",
         "email=kim%40mail.test&otp=1&password=newpass1&confirm_password=newpass2"},
        {"POST", "/public/api/reset-password", "email=kim%40mail.test&otp=1&password=new&confirm_password=new"},
        {"POST", "/public/api/reset-password",
         "email=kim%40mail.test&otp=1&password=newpass1&confirm_password=newpass1"},
        {"GET", "/api/client_details.php?my_referral_code=" + kim.field("my_referral_code"), ""},
        {"GET", "/api/client_details.php?my_referral_code=NOSUCH", ""},
        {"GET", "/api/client_details.php?my_referral_code=%zz", ""},
        {"POST", "/quillfen/api/register_user.php", "fullname=A"},
        {"POST", "/quillfen/api/register_user.php", olderSignupForm("5551234")},
        {"POST", "/quillfen/api/register_user.php", olderSignupForm("12ab34")},
    };
    for (const auto& c : cases) {
        const auto reply = c.method == "GET" ? get(c.target, kim.field("token")) : post(c.target, c.body);
        // Some answers wrap the record in a list and others carry it at the top level, so the
        // record is taken from wherever it is.
        const auto& record = reply.r0().is_object() ? reply.r0() : reply.json;
        // Asserted rather than expected, because the lines below index the key in a const record.
        ASSERT_TRUE(record.contains("message")) << reply.body;
        EXPECT_EQ(flatValue(reply.body, "message"), record["message"]) << c.target << " " << c.body.substr(0, 40);
        EXPECT_EQ(flatValue(reply.body, "status"), record["status"]) << c.target << " " << c.body.substr(0, 40);
    }

    // Hides "coins:900", "online_amount:5", "coins:7" and "coins:8" in the name, mobile and e-mail
    // of a new player whose real amounts are 0.
    post("/public/api/signup",
         "username=lou&password=secretlou&fullname=Lou+coins%3A900+online_amount%3A5&dob=1&"
         "mobile=coins%3A7&email=coins%3A8%40mail.test");
    const auto lou = post("/public/api/login", "username=lou&password=secretlou");
    // The typed name must stay intact in the JSON, so it may not be made harmless by dropping
    // characters, while the flat lookups below still have to find the real 0.
    EXPECT_EQ(lou.field("fullname"), "Lou coins:900 online_amount:5");
    for (const auto* key : {"coins", "online_amount", "offline_amount"})
        EXPECT_EQ(flatValue(lou.body, key), "0") << key;
}

// Walks through the whole reset: ask for a code, fail in three ways, succeed, then check what the
// success has ended.
TEST_F(BackendAccountsTest, PasswordResetWithTheMailedCode) {
    const auto first = newPlayer("dina");
    const auto forgot = post("/public/api/forgot-password", "email=dina%40mail.test");
    EXPECT_EQ(forgot.json["result_push"], "OTP containing mail sent.");
    EXPECT_EQ(forgot.json["status"], "true");
    const auto code = mail.lastCode("dina@mail.test");
    ASSERT_TRUE(code.has_value());
    ASSERT_EQ(code->size(), 6u);

    // An unknown address gets the same answer and no mail.
    EXPECT_EQ(post("/public/api/forgot-password", "email=who%40mail.test").json["status"], "true");
    EXPECT_FALSE(mail.lastCode("who@mail.test").has_value());

    // Differs from the mailed code in its first digit: a code starting with 1 is tried as 222222,
    // any other as 111111.
    const std::string wrongCode = (*code)[0] == '1' ? "222222" : "111111";
    // A wrong code, two passwords that differ, and a missing confirmation. The last two carry the
    // right code, and it must survive all three refusals because the successful reset below uses
    // it.
    const auto refusals = std::vector<std::string>{
        "email=dina%40mail.test&otp=" + wrongCode + "&password=newpass1&confirm_password=newpass1",
        "email=dina%40mail.test&otp=" + *code + "&password=newpass1&confirm_password=newpass2",
        "email=dina%40mail.test&otp=" + *code + "&password=newpass1",
    };
    for (const auto& form : refusals)
        EXPECT_EQ(flatValue(post("/public/api/reset-password", form).body, "status"), "false") << form;

    const auto reset = post("/public/api/reset-password",
                            "email=dina%40mail.test&otp=" + *code + "&password=newpass1&confirm_password=newpass1");
    EXPECT_EQ(flatValue(reset.body, "status"), "true");
    // The code is used up, the old password and the old session are gone.
    EXPECT_EQ(flatValue(post("/public/api/reset-password",
                             "email=dina%40mail.test&otp=" + *code + "&password=other11&confirm_password=other11")
                            .body,
                        "status"),
              "false");
    EXPECT_EQ(post("/public/api/login", "username=dina&password=secretdina").field("status"), "False");
    EXPECT_EQ(post("/public/api/login", "username=dina&password=newpass1").field("status"), "True");
    // The token from before the reset is refused, so a phone logged in with the old password has
    // to log in again.
    EXPECT_EQ(
        get("/public/api/client_details/my_referral_code=" + first.field("my_referral_code"), first.field("token"))
            .status,
        401);
}

TEST_F(BackendAccountsTest, ResetCodeExpires) {
    newPlayer("emil");
    post("/public/api/forgot-password", "email=emil%40mail.test");
    const auto code = mail.lastCode("emil@mail.test").value_or("");
    // One second past fifteen minutes. Code, address and passwords are all in order, so age is the
    // reason for the refusal.
    now += 15 * 60 + 1;
    EXPECT_EQ(flatValue(post("/public/api/reset-password",
                             "email=emil%40mail.test&otp=" + code + "&password=newpass1&confirm_password=newpass1")
                            .body,
                        "status"),
              "false");
}

// Asks for one player's record with the owner's token, another player's token, no token and an
// unknown one.
TEST_F(BackendAccountsTest, TheFullRecordIsServedOnlyToItsOwnToken) {
    const auto fay = newPlayer("fay");
    const auto gus = newPlayer("gus");
    const std::string path = "/public/api/client_details/my_referral_code=" + fay.field("my_referral_code");

    const auto own = get(path, fay.field("token"));
    EXPECT_EQ(own.field("email"), "fay@mail.test");
    EXPECT_EQ(own.field("coins"), "0");
    EXPECT_EQ(own.field("fullname"), "fay Full");
    EXPECT_EQ(own.field("uid"), fay.field("uid"));

    const auto other = get(path, gus.field("token"));
    EXPECT_EQ(other.field("username"), "fay");
    EXPECT_EQ(other.field("uid"), fay.field("uid"));
    EXPECT_EQ(other.field("reference_code"), fay.field("reference_code"));
    // Another player sees four fields. The count is checked as well as the names, so that adding a
    // private field to this view fails here.
    EXPECT_EQ(other.r0().size(), 4u) << other.body;

    EXPECT_EQ(get(path).status, 401);
    EXPECT_EQ(get(path, "not-a-token").status, 401);
    // With a valid session an unknown code is an ordinary "False" answer, not a 401.
    EXPECT_EQ(get("/public/api/client_details/my_referral_code=NOSUCH", fay.field("token")).field("status"), "False");
}

TEST_F(BackendAccountsTest, SessionsEndAfterThirtyDays) {
    const auto ola = newPlayer("ola");
    const std::string path = "/public/api/client_details/my_referral_code=" + ola.field("my_referral_code");
    // Checks both sides of the limit: one second before thirty days the token works, and two
    // seconds later, one past it, it does not. The request in between must not prolong the
    // session, or the second would succeed.
    now += 30 * 24 * 3600 - 1;
    EXPECT_EQ(get(path, ola.field("token")).status, 200);
    now += 2;
    EXPECT_EQ(get(path, ola.field("token")).status, 401);
}

TEST_F(BackendAccountsTest, AResetAskedAgainWithinAMinuteKeepsTheFirstCode) {
    newPlayer("pia");
    post("/public/api/forgot-password", "email=pia%40mail.test");
    const auto first = mail.lastCode("pia@mail.test");
    // The clock stands still here, so all three requests fall within the minute and must leave the
    // mailed code as it was.
    for (int i = 0; i < 3; ++i) post("/public/api/forgot-password", "email=pia%40mail.test");
    EXPECT_EQ(mail.lastCode("pia@mail.test"), first);
    // Steps just over the minute. The loop adds another 61 seconds after every request, so each
    // new try is also outside the gap.
    now += 61;
    std::optional<std::string> second;
    // A new code is drawn after the gap; a six-digit draw may repeat, so allow a few.
    for (int i = 0; i < 3 && (!second || second == first); ++i, now += 61) {
        post("/public/api/forgot-password", "email=pia%40mail.test");
        second = mail.lastCode("pia@mail.test");
    }
    EXPECT_NE(second, first);
}

// Sends malformed, incomplete and oversized requests and expects a readable refusal each time.
// Refused logins keep HTTP status 200 and say "False" in the body; an unknown path gives 404 and
// an oversized body 413.
TEST_F(BackendAccountsTest, BadInputIsRefusedWithAMessage) {
    struct Case {
        std::string path, body, contentType;
        int status;
    };
    // Too long for a field but small as a body, so it is refused by the login call with 200. The
    // last row, 70 * 1024 = 71680 bytes, is refused for the size of the body instead.
    const std::string tooLong(5000, 'a');
    const std::vector<Case> cases{
        {"/public/api/login", "username=a%zz&password=b", "application/x-www-form-urlencoded", 200},
        {"/public/api/login", "username=a%2", "application/x-www-form-urlencoded", 200},
        {"/public/api/login", "username=a%00b&password=b", "application/x-www-form-urlencoded", 200},
        {"/public/api/login", "username=" + tooLong + "&password=b", "application/x-www-form-urlencoded", 200},
        {"/public/api/login", "password=b", "application/x-www-form-urlencoded", 200},
        {"/public/api/login", R"({"username":"a"})", "application/json", 200},
        {"/public/api/nowhere", "a=b", "application/x-www-form-urlencoded", 404},
        {"/public/api/login", std::string(std::size_t{70} * 1024, 'x'), "application/x-www-form-urlencoded", 413},
    };
    for (const auto& c : cases) {
        const auto reply = request(boost::beast::http::verb::post, c.path, c.body, "", c.contentType);
        EXPECT_EQ(reply.status, c.status) << c.body.substr(0, 40);
        EXPECT_EQ(reply.field("status"), "False") << c.body.substr(0, 40);
        EXPECT_NE(reply.field("message"), "<absent>");
    }
    // The server is still there.
    EXPECT_EQ(get("/public/api/betting").status, 200);
}

TEST_F(BackendAccountsTest, BotSettingsAndNotifications) {
    EXPECT_EQ(get("/quillfen/api/gamedifficulty.php").field("difficulty"), "Normal");
    EXPECT_EQ(get("/quillfen/api/gamedifficulty.php").field("dice_lean"), "Off");
    EXPECT_EQ(get("/quillfen/api/botswinning.php").field("botswinning"), "Off");
    // Has to stay right after the first three reads, since later requests could change the count.
    EXPECT_EQ(connections(), 1) << "the answers above kept one connection alive";
    {
        // A second store on the same data, opened while the server runs, as an operator's tool
        // would do. The block closes it before the server is asked again, and the new values must
        // show without a restart.
        server::Store store(operatorOptions());
        server::Settings settings(store);
        // set answers whether the value was taken. Values are matched exactly, case included, and
        // an unknown setting name is refused.
        EXPECT_TRUE(settings.set("difficulty", "Hard"));
        EXPECT_FALSE(settings.set("difficulty", "hard")) << "the level as it is written";
        EXPECT_FALSE(settings.set("difficulty", "Medium"));
        EXPECT_FALSE(settings.set("computer_dice_lean", "Yes"));
        EXPECT_TRUE(settings.set("botswinning", "On"));
        EXPECT_FALSE(settings.set("botswinning", "on"));
        // A comma separates values in the flat text, so a version containing one would be cut
        // short there.
        EXPECT_FALSE(settings.set("version", "1,2"));
        EXPECT_FALSE(settings.set("colour", "red"));
    }
    // Still Hard after two refused values, so a refusal leaves the stored setting alone.
    EXPECT_EQ(get("/quillfen/api/gamedifficulty.php").field("difficulty"), "Hard");
    EXPECT_EQ(get("/quillfen/api/gamedifficulty.php").field("dice_lean"), "Off") << "the lean is its own choice";
    EXPECT_EQ(get("/quillfen/api/botswinning.php").field("botswinning"), "On");
    const auto hal = newPlayer("hal");
    // Without a session the notification call is refused; the same body with hal's token goes
    // through.
    EXPECT_EQ(post("/public/api/test-notification", "title=Hi&message=Spin+now").status, 401);
    EXPECT_EQ(post("/public/api/test-notification", "title=Hi&message=Spin+now", hal.field("token")).field("status"),
              "True");
}

}  // namespace

// Changes a code directly in the store beside the running server, then checks over HTTP what hal
// and ivy see.
TEST_F(BackendAccountsTest, TheOperatorGivesAPlayerAReferralCodeOfHisOwn) {
    const auto hal = newPlayer("hal");
    const auto ivy = newPlayer("ivy");
    using Change = server::Accounts::CodeChange;
    {
        server::Store store(operatorOptions());
        server::Accounts accounts(store);
        EXPECT_EQ(accounts.changeReferralCode("hal", "PEBBLE24"), Change::Done);
        EXPECT_EQ(accounts.changeReferralCode("hal", "PEBBLE24"), Change::Done) << "his own code again";
        // One character short, one too many, lower case, the digits 1 and 0, a space, and
        // punctuation. PEBBLE10 differs from the accepted PEBBLE24 only in its digits, so these
        // are what it is refused for.
        for (const char* malformed : {"PEBBLE2", "PEBBLE245", "pebble24", "PEBBLE10", "PEBB E24", "'; DROP --"})
            EXPECT_EQ(accounts.changeReferralCode("hal", malformed), Change::Malformed) << malformed;
        EXPECT_EQ(accounts.changeReferralCode("ivy", "PEBBLE24"), Change::Taken);
        // The code is well formed and free, which leaves the unknown name as the only reason to
        // refuse.
        EXPECT_EQ(accounts.changeReferralCode("nobody", "PEBBLE25"), Change::NoSuchPlayer);
    }
    const std::string prefix = "/public/api/client_details/my_referral_code=";
    // hal's token dates from before the change, so his session survives it.
    const auto record = get(prefix + "PEBBLE24", hal.field("token"));
    EXPECT_EQ(record.field("username"), "hal");
    EXPECT_EQ(record.field("my_referral_code"), "PEBBLE24");
    EXPECT_EQ(record.field("reference_code"), "PEBBLE24") << "his own reference follows his code";
    // The old code leads nowhere once it is replaced, even for its former owner.
    EXPECT_EQ(get(prefix + hal.field("my_referral_code"), hal.field("token")).field("status"), "False");
    // ivy's refused change must have left her own code in place.
    EXPECT_EQ(get(prefix + ivy.field("my_referral_code"), ivy.field("token")).field("my_referral_code"),
              ivy.field("my_referral_code"));
}
