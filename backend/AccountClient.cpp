/*
 * Builds the account requests as form posts or a plain get, and turns each finished request into a
 * typed answer. A builder joins the account server's base URL to a path and hands the request back
 * to its caller, who passes it to the matching reader once the transfer has ended. Login, password
 * reset and profile saving are judged by readFlat, sign-up and the forgotten password through
 * JsonAnswer, and each of these applies the endpoint's own success test. No state is kept between
 * calls, so everything a reader learns is in the value it returns.
 */
#include "backend/AccountClient.hpp"

#include "backend/BackendPaths.hpp"
#include "backend/BackendSettings.hpp"
#include "backend/FlatAnswer.hpp"
#include "backend/ProfileChoice.hpp"
#include "backend/SuccessRule.hpp"
#include "platform/Log.hpp"
#include "platform/web/WebForm.hpp"
#include "platform/web/WebRequest.hpp"

namespace backend {

using platform::WebForm;
using platform::WebRequest;

namespace {

// The texts are compared exactly, capitals included: "Login Fail" matches while "login fail" does
// not. One match is enough, so a status of "False" counts whatever the message says.
bool refusedOutright(const std::string& message, const std::string& status) {
    return message == "wrong username and password" || message == "User does not exist" || message == "Login Fail" ||
           status == "False" || status == "false";
}

// A flat-text answer judged by its success test; a failed transfer keeps the server's message.
AccountAnswer readFlat(const WebRequest& request, const SuccessRule& test) {
    // Message and status are read before the failure check, so a refusal sent with an HTTP error
    // still carries its text. The outcome is set on both ways out: a body without the expected
    // values goes to the success test like any other and is not reported as Unreadable.
    AccountAnswer answer;
    const FlatAnswer flat(request.body());
    answer.message = flat.value("message");
    answer.status = flat.value("status");
    if (request.failed()) {
        answer.outcome = AccountClient::failureOf(request);
        return answer;
    }
    answer.outcome = test.passes(answer.message, answer.status) ? AccountOutcome::Accepted : AccountOutcome::Refused;
    return answer;
}

}  // namespace

// Meant for a request that has already failed: status 0 means no HTTP answer came, while a failed
// request with status 500, say, counts as Refused. It does not look at failed() itself, so a
// successful request would also come out as Refused.
AccountOutcome AccountClient::failureOf(const WebRequest& request) {
    return request.status() == 0 ? AccountOutcome::Unreachable : AccountOutcome::Refused;
}

AccountClient::Request AccountClient::login(const BackendSettings& settings, const std::string& username,
                                            const std::string& password) {
    return WebRequest::post(settings.url(Server::Account, BackendPaths::login),
                            WebForm().add("username", username).add("password", password));
}

LoginAnswer AccountClient::readLogin(const WebRequest& request) {
    LoginAnswer answer;
    // Only the AccountAnswer part is assigned; the login's own members keep their defaults until
    // the request proves accepted.
    static_cast<AccountAnswer&>(answer) = readFlat(request, success::login);
    // An HTTP error is outright whatever its text. An answer that arrived normally but missed the
    // success test is outright only if its wording is one of the known refusals; otherwise the
    // flag stays false and the caller may go on waiting. An Unreachable login skips this and also
    // keeps false.
    if (answer.outcome == AccountOutcome::Refused) {
        answer.refusedOutright = request.failed() || refusedOutright(answer.message, answer.status);
    }
    if (!answer.accepted()) return answer;
    const FlatAnswer flat(request.body());
    answer.username = flat.value("username");
    answer.coins = flat.value("coins");
    answer.onlineAmount = flat.value("online_amount");
    answer.offlineAmount = flat.value("offline_amount");
    answer.referralCode = flat.value("my_referral_code");
    answer.uid = flat.value("uid");
    answer.referenceCode = flat.value("reference_code");
    // The same body is read a second time as JSON. The outcome is already settled by the flat
    // text, so an accepted login can still have no record, and callers must check for it.
    answer.record = JsonAnswer::parse(request.body());
    return answer;
}

AccountClient::Request AccountClient::signup(const BackendSettings& settings, const SignUpForm& form,
                                             const std::string& appVersion) {
    // The date of birth is joined as typed, day first and without padding: day "5", month "11" and
    // year "1990" travel as "5-11-1990".
    return WebRequest::post(settings.url(Server::Account, BackendPaths::signup),
                            WebForm()
                                .add("username", form.username)
                                .add("password", form.password)
                                .add("fullname", form.fullname)
                                .add("dob", form.day + "-" + form.month + "-" + form.year)
                                .add("mobile", form.mobile)
                                .add("email", form.email)
                                .add("vcode", appVersion)
                                .add("token", settings.appToken()));
}

SignupAnswer AccountClient::readSignup(const WebRequest& request) {
    SignupAnswer answer;
    // Parsed before the failure check because a failed sign-up may hold its reason in the JSON,
    // which firstError then supplies as the message. If the body does not parse, the message stays
    // empty.
    const auto json = JsonAnswer::parse(request.body());
    if (request.failed()) {
        answer.outcome = failureOf(request);
        if (const auto error = json ? json->firstError() : std::nullopt) answer.message = *error;
        return answer;
    }
    const auto message = json ? json->record("message") : std::nullopt;
    const auto state = json ? json->record("status") : std::nullopt;
    // The outcome still has its default here, which is what reports the answer as Unreadable. Past
    // this line json is known to hold a value, so it is dereferenced below without another check.
    if (!message || !state) return answer;  // unreadable
    answer.message = *message;
    answer.status = *state;
    answer.referenceCode = json->record("reference_code");
    answer.outcome =
        success::signup.passes(answer.message, answer.status) ? AccountOutcome::Accepted : AccountOutcome::Refused;
    return answer;
}

AccountClient::Request AccountClient::forgotPassword(const BackendSettings& settings, const std::string& email) {
    return WebRequest::post(settings.url(Server::Account, BackendPaths::forgotPassword), WebForm().add("email", email));
}

// Its message is the top-level text "result_push".
AccountAnswer AccountClient::readForgotPassword(const WebRequest& request) {
    // A failed transfer goes through the flat reader, which takes its text from "message";
    // "result_push" is looked up only in an answer that arrived whole.
    if (request.failed()) return readFlat(request, success::forgotPassword);
    AccountAnswer answer;
    const auto json = JsonAnswer::parse(request.body());
    const auto message = json ? json->field("result_push") : std::nullopt;
    const auto state = json ? json->field("status") : std::nullopt;
    if (!message || !state) return answer;
    answer.message = *message;
    answer.status = *state;
    answer.outcome = success::forgotPassword.passes(answer.message, answer.status) ? AccountOutcome::Accepted
                                                                                   : AccountOutcome::Refused;
    return answer;
}

AccountClient::Request AccountClient::resetPassword(const BackendSettings& settings, const std::string& email,
                                                    const std::string& otp, const std::string& password,
                                                    const std::string& confirm) {
    return WebRequest::post(
        settings.url(Server::Account, BackendPaths::resetPassword),
        WebForm().add("email", email).add("otp", otp).add("password", password).add("confirm_password", confirm));
}

AccountAnswer AccountClient::readResetPassword(const WebRequest& request) {
    return readFlat(request, success::resetPassword);
}

AccountClient::Request AccountClient::logout(const BackendSettings& settings) {
    return WebRequest::post(settings.url(Server::Account, BackendPaths::logout), WebForm());
}

AccountClient::Request AccountClient::avatarList(const BackendSettings& settings) {
    return WebRequest::get(settings.url(Server::Account, BackendPaths::avatarList));
}

// Only the body is seen here, so a failed transfer has to be noticed by the caller through the
// request. An empty vector means a list was present but gave no usable avatar, which differs from
// no list at all.
std::optional<std::vector<OfferedAvatar>> AccountClient::readAvatars(std::string_view body) {
    const auto answer = JsonAnswer::parse(body);
    if (!answer || !answer->document().contains("result_push")) return std::nullopt;
    std::vector<OfferedAvatar> offered;
    for (std::size_t i = 0; i < answer->resultPushCount(); ++i) {
        // The id text is turned into the game's own index first. An entry without a match is
        // logged by its position and skipped, so one bad entry does not cost the player the
        // others.
        const auto id = ProfileChoice::avatarIndex(answer->resultPush(i, "id").value_or(""));
        if (!id) {
            platform::Log::warn(platform::cat("backend: avatar entry ", i, " names no avatar of the game"));
            continue;
        }
        offered.push_back(
            {*id, answer->resultPush(i, "name").value_or(""), answer->resultPush(i, "image_path").value_or("")});
    }
    return offered;
}

AccountClient::Request AccountClient::saveProfile(const BackendSettings& settings, const std::string& uid,
                                                  const std::string& name, int avatar) {
    return WebRequest::post(settings.url(Server::Account, BackendPaths::updateProfile),
                            WebForm().add("user_id", uid).add("fullname", name).add("avatar_id", avatar));
}

AccountAnswer AccountClient::readSaveProfile(const WebRequest& request) {
    return readFlat(request, success::profileUpdate);
}

}  // namespace backend
