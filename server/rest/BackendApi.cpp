/*
 * Routes the REST requests to accounts, ledger, profiles, documents, wallet and game backend, and
 * shapes what they give back as JSON. handle splits the target into path and query, and the first
 * route that matches answers. Handlers that act for an account take it from the bearer token and
 * compare it with the user id a form names. Password hashing and picture writing are deferred:
 * quick checks first, slow work on a worker, then a finishing step that touches the store. Fees
 * booked on the way gather in bookedFees_, which starts empty with each request.
 */
#include "server/rest/BackendApi.hpp"

#include <sodium.h>
#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/money/MinorUnits.hpp"
#include "server/rest/Answers.hpp"
#include "server/rest/HttpServer.hpp"
#include "server/store/PayoutDestination.hpp"

namespace server {

using platform::MinorUnits;

namespace {

// Ordered: message and status must come first for the game's flat-text reading.
using json = Answers::Json;

// Counted in bytes, not letters. The same bound serves referral codes, table ids and match ids
// further down.
constexpr std::size_t kMaxNameBytes = 64;
constexpr std::size_t kMaxFullNameBytes = 100;
constexpr std::size_t kMaxShortFieldBytes = 20;

// Refusals are read as flat text, which cuts a value at its first comma: none may hold one.
constexpr std::string_view kTooManyLogins = "Too many failed logins. Please try again later";
constexpr std::string_view kTooManySignups = "Too many sign-ups from this address. Please try again later";
constexpr std::string_view kBusy = "The server is busy. Please try again in a moment";

// Names end up in flat-text answers, where a comma, colon or quote would split or fake a value.
bool validUsername(std::string_view name) {
    // Login applies this check too, so narrowing it would lock out accounts whose names were
    // accepted under the wider rule.
    if (name.size() < 3 || name.size() > 32) return false;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

// The first required field that is missing or empty, if any.
std::optional<std::string> missingField(const FormFields& form, std::initializer_list<const char*> names) {
    // The order of the names decides which one is reported when several are missing.
    for (const char* name : names) {
        if (form.get(name).empty()) return std::string(name);
    }
    return std::nullopt;
}

// The older sign-up names the account by its mobile number: digits only, so it is a valid
// login name and safe inside a flat-text answer.
bool validMobile(std::string_view mobile) {
    // Six to fifteen digits lie within validUsername's 3 to 32 plain characters, so an account
    // named by its number can log in through the ordinary login.
    if (mobile.size() < 6 || mobile.size() > 15) return false;
    for (char c : mobile) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The newer sign-up's refusal: the record and the "errors" list both carry the message.
HttpResponse signupRefusal(std::string_view message, std::string_view status = "False") {
    return Answers::answer(
        json{{"result_push", json::array({Answers::statusRow(status, message)})}, {"errors", json::array({message})}});
}

// A flat object whose keys the older form reads as text: message and status.
HttpResponse registerAnswer(std::string_view status, std::string_view message) {
    return Answers::answer(Answers::statusRow(status, message));
}

// The fields anyone may see of a player.
json publicRecord(const UserRecord& u) {
    // Also shown to other signed-in players who know the referral code, and placed at the head of
    // fullRecord; a field added here becomes visible to them as well.
    return json{{"username", u.username},
                {"my_referral_code", u.myReferralCode},
                {"reference_code", u.referenceCode},
                {"uid", Answers::count(u.id)}};
}

// Every value the game reads as flat text comes before the text a player typed: the flat
// reading takes the first "key:" it meets, even one inside a full name. The wins are the
// recorded ones of the account's player.
json fullRecord(const UserRecord& u, const std::string& version, std::int64_t gamesWon) {
    // The ordered JSON keeps the sequence of these assignments, so moving a line moves the field
    // in the answer.
    json r = publicRecord(u);
    r["version"] = version;
    r["coins"] = Answers::money(u.coins);
    r["deposited"] = Answers::money(u.deposited);
    r["winnings"] = Answers::money(u.winnings);
    r["bonus"] = Answers::money(u.bonus);
    r["online_amount"] = Answers::money(u.onlineAmount);
    r["offline_amount"] = Answers::money(u.offlineAmount);
    r["deposite_amount"] = Answers::money(u.depositAmount);
    r["withdraw_amount"] = Answers::money(u.withdrawAmount);
    r["games_won"] = Answers::count(gamesWon);
    r["cash_won"] = Answers::money(u.cashWon);
    r["avatar_id"] = Answers::count(u.avatarId);
    r["gender"] = u.gender;
    // A new figure belongs above this line. Were coins written after the full name, a name
    // containing "coins:999" would be met first by the flat reading and shown as the balance.
    r["fullname"] = u.fullname;
    r["dob"] = u.dob;
    r["mobile"] = u.mobile;
    r["email"] = u.email;
    // Shown masked, so a session that is read over someone's shoulder gives away no account.
    r["paytm"] = PayoutDestination::maskTail(u.paytm);
    r["upi"] = PayoutDestination::maskUpi(u.upi);
    r["bank_name"] = u.bankName;
    r["ifsc_code"] = u.ifscCode;
    r["account"] = PayoutDestination::maskTail(u.account);
    r["aadhar_first"] = u.aadharFirst;
    r["aadhar_second"] = u.aadharSecond;
    r["pan_pic"] = u.panPic;
    r["profile_pic"] = u.profilePic;
    r["display_name"] = u.displayName;
    return r;
}

constexpr std::size_t kMaxDisplayNameCharacters = 24;
constexpr std::array<const char*, 3> kDocumentFields{"aadhar_first", "aadhar_second", "pan_card"};

// Standard Base64 with padding, nothing else in it; nothing when it is not that.
std::optional<std::string> fromBase64(std::string_view text, std::size_t maxBytes) {
    // Four characters give at most three bytes, and the extra three cover a remainder: 8
    // characters reserve 9 bytes and fill at most 6. The buffer is therefore never empty or too
    // small.
    std::string bytes(text.size() / 4 * 3 + 3, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, sodium stops at the first character it does not know and may still
    // report success, so the end is compared with the end of the text. No characters are passed as
    // ignorable, which makes a line break or space a refusal. The size limit applies to the
    // decoded bytes, not to the text.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(),
                          nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size() || length > maxBytes) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

// Counts each byte that does not continue a UTF-8 character; continuing bytes have the form
// 10xxxxxx, which the mask brings out as 0x80. "é" is C3 A9 and counts once.
std::size_t codePoints(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Bytes from 0x80 up are let through, so names in other scripts pass. Without the cast they would
// be negative where char is signed and count as below 0x20.
bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F;
    });
}

// A key the phone made for one fee: printable ASCII, so it is safe in a log line too.
bool validIdempotencyKey(std::string_view key) {
    // An empty key passes, so a fee may be sent without one. Bytes above ASCII fail whether char
    // is signed or not: they are either negative or beyond 0x7F.
    return key.size() <= BackendApi::kMaxIdempotencyKeyBytes &&
           std::all_of(key.begin(), key.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// Takes off spaces only; tabs and other control characters stay for the caller's own check. "  Ann
// " has its first letter at 2 and its last at 4, so three characters are cut out.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

json avatarRow(const Profiles::Avatar& a) {
    return json{{"id", Answers::count(a.id)}, {"name", a.name}, {"image_path", a.imagePath}};
}

// There is no default case, so a compiler can warn when a new outcome has no message; the return
// at the end catches values outside the list. These texts are read as flat text as well and must
// stay free of commas.
std::string_view movementMessage(Ledger::Outcome outcome) {
    switch (outcome) {
        case Ledger::Outcome::Done: return "Done";
        case Ledger::Outcome::NoSuchUser: return "No such player";
        case Ledger::Outcome::NoSuchTable: return "No such table";
        case Ledger::Outcome::WrongAmount: return "Amount does not match the table";
        case Ledger::Outcome::InsufficientBalance: return "Please Check Your Balance";
        case Ledger::Outcome::NoUnsettledFee: return "No unsettled entry fee for this table";
        case Ledger::Outcome::NoSuchPack: return "No such pack";
        case Ledger::Outcome::AlreadyOwned: return "Pack already owned";
        case Ledger::Outcome::LimitReached: return "No more video rewards today";
        case Ledger::Outcome::AlreadyPaid: return "Already paid for this match";
        case Ledger::Outcome::SameAccount: return "You cannot transfer to yourself";
    }
    return "Refused";
}

HttpResponse movementAnswer(const Ledger::Movement& movement, std::string_view success) {
    // A refused movement is still an HTTP 200: the client learns of it from the status "False" in
    // the record.
    if (movement.outcome != Ledger::Outcome::Done) return Answers::refusal(movementMessage(movement.outcome));
    json r = Answers::statusRow("True", success);
    // The movement may be negative, as when coins are taken away; the answer gives its size, so
    // -500 units are written as the amount of 500.
    r["amount"] = Answers::money(movement.moved < 0 ? -movement.moved : movement.moved);
    r["coins"] = Answers::money(movement.balance);
    return Answers::row(std::move(r));
}

// Slow work for a hashing worker, then the answer from its result back on the store's
// thread; busy answers instead when no worker can take the work now.
template <typename Result>
HttpDeferred afterWork(std::function<Result()> work, std::function<HttpResponse(Result)> finish,
                       std::function<HttpResponse()> busy) {
    // The worker stores its result here and the finishing step moves it out, so the work must be
    // over before finish runs. Shared ownership keeps the place alive for both functions, and
    // Result needs a default constructor because it is made before the work has run.
    auto result = std::make_shared<Result>();
    return {[result, work = std::move(work)] { *result = work(); },
            [result, finish = std::move(finish)] { return finish(std::move(*result)); },
            std::move(busy),
            HttpDeferred::Worker::Hashing,
            {}};
}

}  // namespace

BackendApi::BackendApi(Store& store, RealtimeEndpoint realtime)
    : accounts_(store),
      ledger_(store),
      plans_(store),
      settings_(store),
      notifications_(store),
      documents_(store),
      profiles_(store),
      otherGames_(store),
      gameBackend_(store, std::move(realtime)),
      wallet_(store),
      results_(store),
      records_(store),
      statistics_(store) {}

// Needs nothing but the path, so the limit can be chosen before the body is read. Only the picture
// upload gets the larger one.
std::size_t BackendApi::bodyLimitFor(std::string_view path) {
    return path == kKycUploadPath ? kKycUploadBodyBytes : HttpServer::kMaxBodyBytes;
}

HttpAnswer BackendApi::handle(const HttpRequest& request) {
    bookedFees_.clear();  // a request that failed half way booked nothing
    // For "/a/b?x=1" the path is "/a/b" and the query "x=1". Without a question mark the search
    // gives npos, and the path is then the whole target.
    const auto question = request.target.find('?');
    const std::string path = request.target.substr(0, question);
    const std::string query = question == std::string::npos ? std::string{} : request.target.substr(question + 1);
    if (request.method == "GET") return handleGet(request, path, query);
    if (request.method == "POST") return handlePost(request, path);
    return Answers::refusal("Method not allowed", 405);
}

HttpResponse BackendApi::handleGet(const HttpRequest& request, const std::string& path, const std::string& query) {
    // In these addresses the value stands in the path itself, after the equals sign, so they are
    // matched by their beginning and not as a whole; rfind from position 0 looks nowhere else.
    constexpr std::string_view kRecordPrefix = "/public/api/client_details/my_referral_code=";
    if (path.rfind(kRecordPrefix, 0) == 0) {
        // Length and UTF-8 are judged after decoding: "%41" is three characters in the address but
        // one byte of the code.
        const auto code = FormFields::decode(std::string_view(path).substr(kRecordPrefix.size()));
        if (!code || code->empty() || code->size() > kMaxNameBytes || !FormFields::validUtf8(*code)) {
            return Answers::refusal("Invalid referral code");
        }
        return record(request, *code);
    }
    constexpr std::string_view kAvatarPrefix = "/public/api/fetch-avatar/user_id=";
    if (path.rfind(kAvatarPrefix, 0) == 0)
        return fetchAvatar(request, std::string_view(path).substr(kAvatarPrefix.size()));
    if (path.rfind(Documents::kServedPrefix, 0) == 0) {
        return document(request, std::string_view(path).substr(Documents::kServedPrefix.size()));
    }
    // An empty result means that the wallet does not answer this path, and the search goes on
    // below. The POST side asks it last, in the same way.
    if (auto answered = wallet_.get(request, path, query)) return std::move(*answered);
    if (path == "/public/api/avatars") return avatarList();
    if (path == "/public/api/about-us") return aboutText();
    if (path == "/public/api/game-list") return gameList();
    if (path == "/public/api/betting") return bettingTables();
    if (path == "/quillfen/api/gamedifficulty.php") return computerLevel();
    if (path == "/quillfen/api/botswinning.php") return botSetting("botswinning", "Off");
    if (path == "/api/client_details.php") return statistics(request, query);
    if (path == "/quillfen/api/user_info.php") return userInfo(request, query);
    return Answers::refusal("Not found", 404);
}

HttpAnswer BackendApi::handlePost(const HttpRequest& request, const std::string& path) {
    // Compared by its beginning, because a charset may follow the type in the header.
    if (request.contentType.rfind("application/x-www-form-urlencoded", 0) != 0) {
        return Answers::refusal("A URL-encoded form is expected");
    }
    std::string error;
    // Pictures arrive as Base64 text inside form fields, so the upload path alone is allowed
    // larger values; other forms keep the usual limit per value.
    const auto form = FormFields::parse(request.body, &error,
                                        path == kKycUploadPath ? kBase64PictureBytes : FormFields::kMaxValueBytes);
    if (!form) {
        spdlog::debug("http: refused form for {}: {}", path, error);
        return Answers::refusal(error);
    }
    if (GameBackendApi::owns(path)) return gameBackend_.handle(request, path, *form);
    if (path == "/public/api/login") return login(request, *form);
    if (path == "/public/api/signup") return signup(request, *form);
    if (path == "/quillfen/api/register_user.php") return registerUser(request, *form);
    if (path == "/public/api/forgot-password") return forgotPassword(*form);
    if (path == "/public/api/reset-password") return resetPassword(*form);
    if (path == "/public/api/deduction") return deduction(request, *form, false);
    if (path == "/public/api/private-deduction") return deduction(request, *form, true);
    if (path == "/public/api/winning") return winning(request, *form);
    if (path == "/public/api/draw-refund") return drawRefund(request, *form);
    if (path == "/public/api/test-notification") return notification(request, *form);
    if (path == "/public/api/logout") return logout(request);
    if (path == kKycUploadPath) return kycUpload(request, *form);
    if (path == "/public/api/update-profile") return updateProfile(request, *form);
    if (path == "/public/api/buy-pack") return buyPack(request, *form);
    if (path == "/public/api/video-reward") return videoReward(request, *form);
    if (auto answered = wallet_.post(request, path, *form)) return std::move(*answered);
    return Answers::refusal("Not found", 404);
}

std::optional<std::int64_t> BackendApi::caller(const HttpRequest& request) {
    return accounts_.userForToken(Answers::bearerToken(request.authorization));
}

// Gives the signed-in account, or the finished refusal for the handler to return: 401 without a
// session, then a missing user id, then 403 for somebody else's. Handlers go on with the id given
// back here, which is the session's own.
std::variant<std::int64_t, HttpResponse> BackendApi::owner(const HttpRequest& request, const FormFields& form) {
    const auto me = caller(request);
    if (!me) return Answers::unauthorised();
    if (form.get("user_id").empty()) return Answers::refusal("The user_id field is required");
    // Text that is no positive number parses to nothing, which never equals the caller's id, so it
    // is answered like another player's id.
    if (Answers::parseId(form.get("user_id")) != me) return Answers::forbidden();
    return *me;
}

// A login has three parts: startLogin looks up the name and the limits, a worker checks the
// password, and finishLogin records the verdict. A start that was not rate limited must end in
// exactly one of finishLogin and cancelLogin.
HttpAnswer BackendApi::login(const HttpRequest& request, const FormFields& form) {
    const auto& username = form.get("username");
    if (username.empty()) return Answers::refusal("UserName Can't be Blank");
    if (form.get("password").empty()) return Answers::refusal("Password Can't be Blank");
    // No account has a name outside the sign-up rules; such text is neither looked up nor logged.
    if (!validUsername(username)) return Answers::refusal("wrong username and password");
    auto start = accounts_.startLogin(username, request.remoteAddress);
    if (start.rateLimited) return Answers::refusal(kTooManyLogins);
    // One start is shared by the three functions below, which run at different times and may be
    // copied by std::function. It is const, since the worker reads it away from the store's
    // thread.
    const auto check = std::make_shared<const Accounts::LoginStart>(std::move(start));
    // The worker's function holds only the start and a copy of the password; accounts_ is touched
    // in the other two alone.
    return afterWork<bool>(
        [check, password = form.get("password")] { return check->passwordMatches(password); },
        [this, check, username](bool matches) { return loginAnswer(accounts_.finishLogin(username, *check, matches)); },
        [this, check] {
            accounts_.cancelLogin(*check);
            return Answers::refusal(kBusy);
        });
}

HttpResponse BackendApi::loginAnswer(const Accounts::Login& result) {
    // A wrong password and an unknown name get the same words, which are also those for a name
    // outside the rules, so the answer does not tell which names exist.
    if (result.outcome != Accounts::LoginOutcome::Success) return Answers::refusal("wrong username and password");
    // Message and status come first: the game reads this answer as flat text too, and
    // takes the first occurrence of each key.
    json r = Answers::statusRow("True", "Login Successfull");
    // update adds the record's fields behind message and status, which therefore stay in front;
    // the token is then put at the very end.
    r.update(fullRecord(*result.user, settings_.get("version"), recordedFigures(result.user->id).wins));
    r["token"] = result.token;
    return Answers::row(std::move(r));
}

// Both sign-up forms share this path and differ in answerFor, which turns an outcome into their
// own kind of answer. It may be called at once, after the hashing or when no worker is free. A
// start without a refusal must end in finishSignup or cancelSignup.
HttpAnswer BackendApi::createAccount(const SignupForm& fields, const std::string& address,
                                     std::function<HttpResponse(Accounts::SignupOutcome)> answerFor) {
    // The cheap refusals first: a taken name or a busy address costs no hashing.
    const auto start = accounts_.startSignup(fields, address);
    if (start.refusal) return answerFor(*start.refusal);
    // The worker gets its own copies of the hashing secrets and the password, so it needs neither
    // this object nor the form while other requests go on.
    return afterWork<std::string>(
        [secrets = accounts_.secrets(), password = fields.password] { return secrets.hashPassword(password); },
        [this, fields, start, answerFor](std::string hash) {
            return answerFor(accounts_.finishSignup(fields, start, hash));
        },
        [this, start, answerFor] {
            accounts_.cancelSignup(start);
            return answerFor(Accounts::SignupOutcome::Busy);
        });
}

HttpAnswer BackendApi::signup(const HttpRequest& request, const FormFields& form) {
    if (const auto missing = missingField(form, {"username", "password", "fullname", "dob", "mobile", "email"})) {
        return signupRefusal("The " + *missing + " field is required");
    }
    // The values go in by position: username, password, full name, birth date, mobile and email.
    // registerUser fills the same places, with the mobile number as the username and no birth
    // date.
    SignupForm fields{form.get("username"), form.get("password"), form.get("fullname"),
                      form.get("dob"),      form.get("mobile"),   form.get("email")};
    if (!validUsername(fields.username)) {
        return signupRefusal("The username must be 3 to 32 letters, digits, '.', '_' or '-'");
    }
    if (fields.fullname.size() > kMaxFullNameBytes || fields.dob.size() > kMaxShortFieldBytes ||
        fields.mobile.size() > kMaxShortFieldBytes) {
        return signupRefusal("A field is too long");
    }
    if (fields.password.size() < 6) return signupRefusal("The password must be at least 6 characters");
    // Asks only for an at sign and at most 254 bytes; whether mail reaches the address is not
    // tested.
    if (fields.email.find('@') == std::string::npos || fields.email.size() > 254)
        return signupRefusal("Invalid Email id");
    // The username is copied into the function because the answer may be built after the hashing,
    // when the form is gone.
    return createAccount(fields, request.remoteAddress, [username = fields.username](Accounts::SignupOutcome outcome) {
        switch (outcome) {
            case Accounts::SignupOutcome::UsernameTaken:
                return signupRefusal("The username has already been taken", "false");
            case Accounts::SignupOutcome::RateLimited: return signupRefusal(kTooManySignups);
            case Accounts::SignupOutcome::Busy: return signupRefusal(kBusy);
            case Accounts::SignupOutcome::EmailTaken:
            case Accounts::SignupOutcome::Created: break;
        }
        // Alike whether or not the address had an account: the codes come with the login.
        json r = Answers::statusRow("True", "Registration successfull");
        r["username"] = username;
        return Answers::row(std::move(r));
    });
}

// The older form answers with one flat object, not a record in result_push, and knows the account
// by its mobile number. Apart from that it goes the same way as signup, through createAccount.
HttpAnswer BackendApi::registerUser(const HttpRequest& request, const FormFields& form) {
    if (const auto missing =
            missingField(form, {"fullname", "email", "mobile", "password", "cpassword", "pincode", "ref"})) {
        return registerAnswer("False", "The " + *missing + " field is required");
    }
    const auto& password = form.get("password");
    if (password != form.get("cpassword")) return registerAnswer("False", "Password and Confirm Password Must be same");
    if (password.size() < 6) return registerAnswer("False", "The password must be at least 6 characters");
    // Stricter than signup, which only limits the length of this field: here the number becomes
    // the login name.
    if (!validMobile(form.get("mobile"))) return registerAnswer("False", "The mobile number must be 6 to 15 digits");
    const auto& email = form.get("email");
    if (email.find('@') == std::string::npos || email.size() > 254) return registerAnswer("False", "Invalid Email id");
    if (form.get("fullname").size() > kMaxFullNameBytes || form.get("pincode").size() > kMaxShortFieldBytes ||
        form.get("ref").size() > kMaxNameBytes) {
        return registerAnswer("False", "A field is too long");
    }
    // The pin code and the inviter's code are checked for size only: no column keeps them.
    const SignupForm fields{form.get("mobile"), password, form.get("fullname"), "", form.get("mobile"), email};
    return createAccount(fields, request.remoteAddress, [](Accounts::SignupOutcome outcome) {
        switch (outcome) {
            case Accounts::SignupOutcome::UsernameTaken:
                return registerAnswer("False", "The mobile has already been taken");
            case Accounts::SignupOutcome::RateLimited: return registerAnswer("False", kTooManySignups);
            case Accounts::SignupOutcome::Busy: return registerAnswer("False", kBusy);
            case Accounts::SignupOutcome::EmailTaken:
            case Accounts::SignupOutcome::Created: break;
        }
        // Alike whether or not the address had an account, so no user id: the login gives it.
        return registerAnswer("True", "User Register Successfully");
    });
}

HttpResponse BackendApi::userInfo(const HttpRequest& request, const std::string& query) {
    const auto me = caller(request);
    if (!me) return Answers::unauthorised();
    std::string error;
    // The query has the form of a URL-encoded body, so the same parser reads it and brings its own
    // limits along.
    const auto fields = FormFields::parse(query, &error);
    if (!fields) return Answers::refusal(error);
    const auto id = Answers::parseId(fields->get("userid"));
    if (!id) return Answers::refusal("Invalid user id");
    // Only to the owner: ids are small numbers, and walking them must not list the players'
    // names and codes (a name is all it takes to aim failed logins at an account).
    if (*id != *me) return Answers::forbidden();
    const auto user = accounts_.byId(*id);
    if (!user) return Answers::refusal("No such player");
    return Answers::row(json{{"uid", Answers::count(user->id)},
                             {"my_referral_code", user->myReferralCode},
                             {"fullname", user->fullname},
                             {"coins", Answers::money(user->coins)}});
}

HttpResponse BackendApi::logout(const HttpRequest& request) {
    if (!accounts_.logout(Answers::bearerToken(request.authorization))) return Answers::unauthorised();
    return Answers::row(Answers::statusRow("True", "Logged out"));
}

HttpResponse BackendApi::forgotPassword(const FormFields& form) {
    // In these two answers result_push is a plain text and not the usual array of records, so they
    // are built by hand and not through row.
    if (form.get("email").empty())
        return Answers::answer(json{{"result_push", "Email Id Can't be Blank"}, {"status", "false"}});
    // The same answer whether or not the address is known: the form does not tell who plays here.
    accounts_.requestReset(form.get("email"));
    return Answers::answer(json{{"result_push", "OTP containing mail sent."}, {"status", "true"}});
}

// The code is checked twice. checkResetCode comes first, so a wrong code costs no hashing;
// finishReset gets the code again, because another request may have used it while the worker was
// busy.
HttpAnswer BackendApi::resetPassword(const FormFields& form) {
    if (const auto missing = missingField(form, {"email", "otp", "password", "confirm_password"})) {
        return Answers::row(Answers::statusRow("false", "The " + *missing + " field is required"));
    }
    if (form.get("password") != form.get("confirm_password")) {
        return Answers::row(Answers::statusRow("false", "Password and Confirm Password Must be same"));
    }
    if (form.get("password").size() < 6)
        return Answers::row(Answers::statusRow("false", "The password must be at least 6 characters"));
    // One function for both failures, so a code refused before the hashing and one refused after
    // it read alike.
    const auto invalidCode = [] { return Answers::row(Answers::statusRow("false", "Invalid or expired OTP")); };
    const auto user = accounts_.checkResetCode(form.get("email"), form.get("otp"));
    if (!user) return invalidCode();
    return afterWork<std::string>(
        [secrets = accounts_.secrets(), password = form.get("password")] { return secrets.hashPassword(password); },
        [this, user = *user, code = form.get("otp"), invalidCode](std::string hash) {
            if (accounts_.finishReset(user, code, hash) != Accounts::ResetOutcome::Done) return invalidCode();
            return Answers::row(Answers::statusRow("true", "Password changed successfully"));
        },
        [] { return Answers::row(Answers::statusRow("false", kBusy)); });
}

HttpResponse BackendApi::record(const HttpRequest& request, const std::string& code) {
    const auto me = caller(request);
    if (!me) return Answers::unauthorised();
    const auto user = accounts_.byReferralCode(code);
    if (!user) return Answers::refusal("No such player");
    // Another player's code yields the public fields only; balances and personal details go to the
    // account that owns the session.
    if (user->id != *me) return Answers::row(publicRecord(*user));
    return Answers::row(fullRecord(*user, settings_.get("version"), recordedFigures(user->id).wins));
}

// Answered without a login. "betting type" carries the number of players, the same number
// feeMisfit later compares with the seats of the match.
HttpResponse BackendApi::bettingTables() {
    json tables = json::array();
    for (const auto& plan : plans_.list()) {
        tables.push_back(
            json{{"table_id", Answers::count(plan.id)},
                 {"betting type", Answers::count(plan.players)},
                 {"betting value ", Answers::money(plan.fee)},  // the game reads the key with its trailing space
                 {"winning amount", Answers::money(plan.winning)}});
    }
    return Answers::answer(json{{"result_push", std::move(tables)}});
}

// Books an entry fee in steps that must keep their order: who is asking, the form, a repeat of an
// earlier fee, the seat in a running match, whether the fee fits that match, and only then the
// ledger. The seat and the match come from the server's own records; the phone's table and amount
// are only compared with them.
HttpResponse BackendApi::deduction(const HttpRequest& request, const FormFields& form, bool privateTable) {
    const auto me = caller(request);
    if (!me) return Answers::unauthorised();
    if (const auto missing = missingField(form, {"user_id", "amount", "table_id"})) {
        return Answers::refusal("The " + *missing + " field is required");
    }
    if (Answers::parseId(form.get("user_id")) != me) return Answers::forbidden();
    const auto amount =
        privateTable ? MinorUnits::parseWhole(form.get("amount")) : MinorUnits::parse(form.get("amount"));
    // Zero and negative amounts end here, so the ledger is not asked to take them as a fee.
    if (!amount || *amount <= 0) return Answers::refusal("Invalid amount");
    const auto& tableId = form.get("table_id");
    if (tableId.size() > kMaxNameBytes) return Answers::refusal("No such table");
    const auto& key = form.get("idempotency_key");
    if (!validIdempotencyKey(key))
        return Answers::refusal("The idempotency_key must be at most 64 printable characters");
    constexpr std::string_view kBooked = "Amount Deducted Successfully";
    // The same request sent again (its answer was lost) books nothing and answers as before.
    if (const auto earlier = ledger_.feeWithKey(*me, key)) {
        // A repeated fee is put on the list again, so whoever reads bookedFees_ hears of it even
        // if the first telling was lost; one without a match is left out. This stands before the
        // seat check because the match may be over when the phone asks again, and seatedMatch
        // would then refuse a fee that was booked.
        if (!earlier->matchId.empty()) bookedFees_.push_back({earlier->matchId, earlier->playerId});
        return movementAnswer(earlier->movement, kBooked);
    }
    // An account with no linked player has no match either, and both cases end in the same
    // refusal.
    const auto player = results_.playerOf(*me);
    const auto match = player ? seatedMatch(*player) : std::nullopt;
    if (!match) return Answers::refusal("You are not seated in a match");
    if (const auto misfit = feeMisfit(*match, privateTable, *amount, tableId)) return Answers::refusal(*misfit);
    // A listed fee is booked under the table id of the match record, not under the phone's
    // spelling of it. For a private room the phone's text can be used, since feeMisfit has found
    // it equal to the room's name.
    const Ledger::FeeFor fee{privateTable ? std::string_view(tableId) : std::string_view(match->start.tableId),
                             match->start.matchId, *player, key};
    const auto movement = privateTable ? ledger_.payPrivateFee(*me, *amount, fee) : ledger_.payFee(*me, *amount, fee);
    // Only a fee that was really booked is told on; a refused one, for lack of coins say, leaves
    // the list as it is.
    if (movement.outcome == Ledger::Outcome::Done) bookedFees_.push_back({match->start.matchId, *player});
    return movementAnswer(movement, kBooked);
}

// An account's figures are those of the game-backend player it is linked to.
PlayerStatistics::Figures BackendApi::recordedFigures(std::int64_t user) {
    // Without a linked player the figures are all zero, which reads as an account that has not
    // played.
    const auto player = results_.playerOf(user);
    return player ? statistics_.of(*player) : PlayerStatistics::Figures{};
}

// Finds the match the player sits in now. matchOfPlayer_ names it, and the stored record must
// agree: known, not over and with a seat for this player. When the function is not set, nobody
// counts as seated and the new fees of deduction are refused.
std::optional<MatchRecords::Record> BackendApi::seatedMatch(const std::string& playerId) {
    if (!matchOfPlayer_) return std::nullopt;
    const auto matchId = matchOfPlayer_(playerId);
    if (!matchId) return std::nullopt;
    auto match = records_.find(*matchId);
    if (!match || match->over || !match->seats(playerId)) return std::nullopt;
    return match;
}

// A listed table's fee is the plan of the room's table, for as many players as the match
// seats; a private room's is its stake, paid under the room's name.
std::optional<std::string_view> BackendApi::feeMisfit(const MatchRecords::Record& match, bool privateTable,
                                                      std::int64_t amount, std::string_view tableId) {
    // Gives the reason why a fee does not belong to the match, or nothing when it does. The kind
    // of table is compared first, because the two kinds are held against different fields of the
    // record.
    constexpr std::string_view kOtherTable = "This fee is not for the table of your room";
    if (privateTable != match.start.isPrivate) return kOtherTable;
    if (privateTable) {
        if (tableId != match.start.room) return kOtherTable;
        // The stake must match to the unit: for a stake of 5000 units a fee of 4999 is refused,
        // and so is one of 5001.
        if (amount != match.start.stake) return movementMessage(Ledger::Outcome::WrongAmount);
        return std::nullopt;
    }
    // A match without a table id takes no listed fee at all. The ids are compared by the ledger's
    // key, so spellings that the ledger treats as one table count as one here too.
    if (match.start.tableId.empty() || Ledger::tableKey(tableId) != Ledger::tableKey(match.start.tableId))
        return kOtherTable;
    // An id that cannot be parsed becomes 0, a value parseId never gives for a real id, and is
    // looked up like any other.
    const auto plan = plans_.find(Answers::parseId(match.start.tableId).value_or(0));
    if (!plan) return movementMessage(Ledger::Outcome::NoSuchTable);
    // A plan for two players does not fit a match of four seats, even when the table id is right.
    if (plan->players != match.start.seats) return kOtherTable;
    return std::nullopt;  // the amount is the ledger's to check against the plan
}

// The claims pay nothing: the server settled the match from the room's result. They answer
// what this account was paid for it (or for the match of its latest fee), as often as asked.
HttpResponse BackendApi::settledAnswer(std::int64_t user, std::string_view kind, const FormFields& form,
                                       std::string_view success, std::string_view none) {
    // An empty match id is passed on and stands for the match of the latest fee. One that is too
    // long gets the same refusal as a match with nothing paid, without a search.
    const auto& matchId = form.get("match_id");
    if (matchId.size() > kMaxNameBytes) return Answers::refusal(none);
    const auto paid = ledger_.settledFor(user, kind, matchId);
    if (!paid) return Answers::refusal(none);
    return movementAnswer(*paid, success);
}

HttpResponse BackendApi::winning(const HttpRequest& request, const FormFields& form) {
    // Holds either the account or a finished refusal. The refusal has to be asked for first, since
    // std::get for the account would throw while a refusal is inside. The other handlers that call
    // owner do the same.
    const auto who = owner(request, form);
    if (const auto* refused = std::get_if<HttpResponse>(&who)) return *refused;
    return settledAnswer(std::get<std::int64_t>(who), "winning", form, "Winning Amount Added Successfully",
                         "No recorded win to claim");
}

HttpResponse BackendApi::drawRefund(const HttpRequest& request, const FormFields& form) {
    const auto who = owner(request, form);
    if (const auto* refused = std::get_if<HttpResponse>(&who)) return *refused;
    return settledAnswer(std::get<std::int64_t>(who), "refund", form, "Entry Fee Refunded",
                         "No recorded draw to refund");
}

HttpResponse BackendApi::notification(const HttpRequest& request, const FormFields& form) {
    const auto me = caller(request);
    if (!me) return Answers::unauthorised();
    if (const auto missing = missingField(form, {"title", "message"})) {
        return Answers::refusal("The " + *missing + " field is required");
    }
    // The notification is stored for the caller's own account; the form has no field by which it
    // could go to another player.
    switch (notifications_.add(*me, form.get("title"), form.get("message"))) {
        case Notifications::Outcome::TooLong: return Answers::refusal("A field is too long");
        case Notifications::Outcome::TooMany: return Answers::refusal("Too many notifications. Please try again later");
        case Notifications::Outcome::Stored: break;
    }
    return Answers::row(Answers::statusRow("True", "Notification stored"));
}

// The level the rooms' computer seats play, and apart from it whether their dice lean.
HttpResponse BackendApi::computerLevel() {
    // Needs no login. Each reading also hands the current settings to computerPlayersSeen_, when
    // that is set, so its receiver hears the same values the phone is told.
    const auto players = settings_.computerPlayers();
    if (computerPlayersSeen_) computerPlayersSeen_(players);
    return Answers::row(
        json{{"difficulty", match::rules::levelName(players.level)}, {"dice_lean", players.diceLean ? "On" : "Off"}});
}

HttpResponse BackendApi::botSetting(const char* key, const char* fallback) {
    // Passes on the computer players' settings as computerLevel does, whichever key was asked for.
    if (computerPlayersSeen_) computerPlayersSeen_(settings_.computerPlayers());
    return Answers::row(json{{key, settings_.get(key, fallback)}});
}

HttpResponse BackendApi::statistics(const HttpRequest& request, const std::string& query) {
    const auto me = caller(request);
    if (!me) return Answers::unauthorised();
    std::string error;
    const auto fields = FormFields::parse(query, &error);
    if (!fields) return Answers::refusal(error);
    // The account is found by its referral code and need not be the caller's: any signed-in player
    // who knows the code gets these counts, and nothing else of the account.
    const auto user = accounts_.byReferralCode(fields->get("my_referral_code"));
    if (!user) return Answers::refusal("No such player");
    const auto stats = recordedFigures(user->id);
    // Flat on purpose: the game reads this answer as text with its brackets kept.
    json body = Answers::statusRow("True", "Statistics");
    // The first figure counts matches played, the next two count wins by table size. They need not
    // add up: defeats appear only in the first, and so does a win at three seats.
    body["game_played_count"] = Answers::count(stats.played);
    body["two_player_count"] = Answers::count(stats.twoPlayerWins);
    body["four_player_count"] = Answers::count(stats.fourPlayerWins);
    return Answers::answer(body);
}

// Up to 6 MB to write and sync: that happens on a worker, so the batch that records the files
// (and every fee queued with it) never waits for it.
HttpAnswer BackendApi::kycUpload(const HttpRequest& request, const FormFields& form) {
    // Everything that can be refused is settled here, before a file exists. After that the worker
    // writes the files, the second function records them, and the last one clears away whichever
    // files are no longer wanted.
    const auto who = owner(request, form);
    if (const auto* refused = std::get_if<HttpResponse>(&who)) return *refused;
    const auto me = std::get<std::int64_t>(who);
    auto uploads = std::make_shared<std::vector<Documents::Upload>>();
    // Every picture is checked before any is kept: a refused form changes nothing.
    for (const char* field : kDocumentFields) {
        const auto& text = form.get(field);
        // Fields left empty are skipped, so one document can be replaced without sending the
        // others; a form with none at all is refused after the loop.
        if (text.empty()) continue;
        auto bytes = fromBase64(text, Documents::kMaxPictureBytes);
        if (!bytes)
            return Answers::refusal(std::string("The ") + field + " picture is not Base64 text of at most 2 MB");
        // The kind of picture is found from its bytes and kept with them, so the type a client
        // might claim plays no part.
        auto type = Documents::contentTypeOf(*bytes);
        if (!type) return Answers::refusal(std::string("The ") + field + " picture is not a PNG or JPEG picture");
        uploads->push_back({field, {std::move(*bytes), std::move(*type)}});
    }
    if (uploads->empty()) return Answers::refusal("Choose a picture to upload");
    struct Files {
        std::vector<Documents::Written> written;
        std::vector<std::string> replaced;
    };
    // Carries the file names from step to step: the worker fills written, the recording step fills
    // replaced, and the clean-up reads one of the two. The steps run one after another, which is
    // why no lock guards it.
    auto files = std::make_shared<Files>();
    HttpDeferred deferred{
        [uploads, files, folder = documents_.folderOf(me)] { files->written = Documents::write(folder, *uploads); },
        [this, me, files] {
            // Recording gives back the names of the files these ones replace. They are kept for
            // now, because the transaction may still fail.
            files->replaced = documents_.record(me, files->written);
            return Answers::row(Answers::statusRow("True", "Uploaded Successfully"));
        },
        [] { return Answers::refusal(kBusy); }, HttpDeferred::Worker::Files,
        // The replaced files go once their replacements are surely recorded; unrecorded ones go at once.
        [files, folder = documents_.folderOf(me)](bool durable) {
            // Say a.png was on record and b.png has just been written. If the record is durable,
            // a.png goes; if not, b.png goes and the old record still finds its file. Removing
            // a.png any earlier could leave a record without a picture.
            Documents::removeFiles(folder, durable ? files->replaced : Documents::namesOf(files->written));
        }};
    return deferred;
}

HttpResponse BackendApi::document(const HttpRequest& request, std::string_view rest) {
    const auto me = caller(request);
    if (!me) return Answers::unauthorised();
    // The rest is "<id>/<slot>". Without a slash the whole text is taken as the id and the slot is
    // empty.
    const auto slash = rest.find('/');
    const auto id = Answers::parseId(rest.substr(0, slash));
    const auto slot = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (!id || !Documents::isSlot(slot)) return Answers::refusal("No such document", 404);
    // A player's documents are his alone; the operator reads them in the data folder.
    if (*id != *me) return Answers::forbidden();
    // Reached by the owner alone, so a missing picture is told only to him; others were answered
    // 403 whether or not there is one.
    auto picture = documents_.find(*id, slot);
    if (!picture) return Answers::refusal("No such document", 404);
    return {200, std::move(picture->bytes), std::move(picture->contentType)};
}

HttpResponse BackendApi::avatarList() {
    json list = json::array();
    for (const auto& avatar : profiles_.avatars()) list.push_back(avatarRow(avatar));
    return Answers::answer(json{{"result_push", std::move(list)}});
}

HttpResponse BackendApi::fetchAvatar(const HttpRequest& request, std::string_view id) {
    const auto me = caller(request);
    if (!me) return Answers::unauthorised();
    if (Answers::parseId(id) != me) return Answers::forbidden();
    const auto avatar = profiles_.avatarOf(*me);
    // A player who has chosen no avatar gets a record with the same keys and the id -1, not a
    // refusal.
    if (!avatar) return Answers::row(json{{"id", "-1"}, {"name", ""}, {"image_path", "0"}});
    return Answers::row(avatarRow(*avatar));
}

HttpResponse BackendApi::updateProfile(const HttpRequest& request, const FormFields& form) {
    const auto who = owner(request, form);
    if (const auto* refused = std::get_if<HttpResponse>(&who)) return *refused;
    const auto me = std::get<std::int64_t>(who);
    // Trimmed before it is measured, so spaces around the name neither count nor get stored, and a
    // name of spaces alone is blank.
    const auto name = trimmed(form.get("fullname"));
    if (name.empty()) return Answers::refusal("Name Can't be Blank");
    // The limit is on characters, not bytes: 24 accented letters of two bytes each make 48 bytes
    // and still pass.
    if (codePoints(name) > kMaxDisplayNameCharacters || hasControlCharacter(name)) {
        return Answers::refusal("A name has at most 24 letters");
    }
    // Without a gender the one kept stays: the game's own editor does not ask for it.
    const auto& gender = form.get("gender");
    if (!gender.empty() && gender != "0" && gender != "1") return Answers::refusal("Invalid gender");
    std::optional<std::int64_t> avatar;
    // A form without the field keeps the present avatar. A field that is there but empty is not
    // the same: it fails to parse and is refused.
    if (form.has("avatar_id")) {
        const auto& text = form.get("avatar_id");
        // Not read by parseId, which would refuse 0. Here each whole number is accepted, and the
        // list of avatars decides whether it exists.
        std::int64_t id = -1;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
        if (error != std::errc{} || end != text.data() + text.size() || !profiles_.avatar(id)) {
            return Answers::refusal("No such avatar");
        }
        avatar = id;
    }
    // The first change comes after the last check, so a bad avatar id does not leave a new name
    // behind.
    profiles_.update(me, name, gender);
    if (avatar) profiles_.chooseAvatar(me, *avatar);
    return Answers::row(Answers::statusRow("True", "Profile Updated Successfull"));
}

HttpResponse BackendApi::buyPack(const HttpRequest& request, const FormFields& form) {
    const auto who = owner(request, form);
    if (const auto* refused = std::get_if<HttpResponse>(&who)) return *refused;
    const auto me = std::get<std::int64_t>(who);
    const auto& kind = form.get("pack_type");
    const auto& packText = form.get("pack_id");
    // Read like the avatar id, so pack 0 can be asked for; whether the pack exists is left to the
    // ledger.
    std::int64_t pack = -1;
    const auto [end, error] = std::from_chars(packText.data(), packText.data() + packText.size(), pack);
    if ((kind != "chat" && kind != "emoji") || error != std::errc{} || end != packText.data() + packText.size()) {
        return Answers::refusal("No such pack");
    }
    const auto movement = ledger_.buyPack(me, kind, pack);
    // Two refusals get words that suit a shop, and the others fall back on the common messages. A
    // pack owned already counts as success, so a phone that asks twice unlocks it all the same.
    switch (movement.outcome) {
        case Ledger::Outcome::Done: return movementAnswer(movement, "Pack Bought Successfully");
        case Ledger::Outcome::AlreadyOwned: {
            // Asking again (an answer lost on the way) charges nothing and still says it is owned.
            json r = Answers::statusRow("True", "Pack already owned");
            // Nothing was charged, so the amount is zero, while coins shows the balance the ledger
            // gave back.
            r["amount"] = Answers::money(0);
            r["coins"] = Answers::money(movement.balance);
            return Answers::row(std::move(r));
        }
        case Ledger::Outcome::InsufficientBalance: return Answers::refusal("Not enough coins for this pack");
        case Ledger::Outcome::NoSuchPack: return Answers::refusal("No such pack");
        default: return Answers::refusal(movementMessage(movement.outcome));
    }
}

// The about page's text as the operator set it; an empty list leaves the game's own.
HttpResponse BackendApi::aboutText() {
    // The list goes under "result" here and in gameList, not under result_push as in most answers,
    // so row does not fit.
    json list = json::array();
    if (auto text = settings_.get("about_us"); !text.empty()) list.push_back(json{{"about_us", std::move(text)}});
    return Answers::answer(json{{"result", std::move(list)}});
}

HttpResponse BackendApi::gameList() {
    json list = json::array();
    for (auto& game : otherGames_.list())
        list.push_back(json{{"game_name", std::move(game.name)}, {"game_image", std::move(game.imageUrl)}});
    return Answers::answer(json{{"result", std::move(list)}});
}

// The phone cannot prove that a video was watched, so the reward is the server's amount and
// only a few a day.
HttpResponse BackendApi::videoReward(const HttpRequest& request, const FormFields& form) {
    // Only the user id is read from the form; an amount sent along has no effect. When the day's
    // rewards are used up, the ledger's outcome becomes a refusal in movementAnswer and the
    // balance is not shown.
    const auto who = owner(request, form);
    if (const auto* refused = std::get_if<HttpResponse>(&who)) return *refused;
    const auto movement =
        ledger_.videoReward(std::get<std::int64_t>(who), settings_.videoReward(), settings_.videoRewardsPerDay());
    return movementAnswer(movement, "Reward Added Successfully");
}

}  // namespace server
