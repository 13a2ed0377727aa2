/*
 * Runs the older sign-up from button press to displayed profile as a chain of waiting sequences.
 * OnRegisterBtnClick refuses a bad form or posts it and starts registerAnswer, which waits for the
 * answer and reads its message and status. On success the panels are swapped, a preference is set
 * and profileData waits again before it fetches and shows the player's record. The ids errorClear_
 * and profile_ remember the running timers, so that a new message or a new profile wait replaces
 * the old one instead of running beside it.
 */
#include "backend/SignupScript.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "backend/AccountFields.hpp"
#include "backend/BackendPaths.hpp"
#include "backend/FlatAnswer.hpp"
#include "backend/JsonAnswer.hpp"
#include "backend/RequestSender.hpp"
#include "backend/SuccessRule.hpp"
#include "platform/Device.hpp"
#include "platform/Dialog.hpp"
#include "platform/Log.hpp"
#include "platform/Preferences.hpp"
#include "platform/SceneObject.hpp"
#include "platform/web/PercentEncoding.hpp"
#include "platform/web/WebForm.hpp"
#include "platform/web/WebRequest.hpp"

namespace backend {

using platform::cat;
using platform::Log;
using platform::WebForm;
using platform::WebRequest;

namespace {

// Only the ASCII letters A to Z count; an accented capital does not satisfy the rule.
bool hasUpper(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}
bool hasLower(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}
bool hasSpecial(std::string_view text) {
    return text.find_first_of(SignupScript::kPasswordSpecials) != std::string_view::npos;
}
// All three kinds are needed and digits count for none of them: "Abcde!" passes, while "Abcde1"
// and "Abcde+" fail because neither 1 nor + is in kPasswordSpecials.
bool strongPassword(std::string_view password) {
    return hasUpper(password) && hasLower(password) && hasSpecial(password);
}

// The first check that fails, as its message.
std::optional<std::string_view> firstRefusal(const OlderSignUpForm& form) {
    // The order of the checks decides which message is seen when several fields are wrong. The
    // returned views point at string literals, so they stay valid after the form is gone.
    if (form.name.empty()) return "Name Can't be Blank";
    if (!SignupScript::validateEmail(form.emailId)) {
        return form.emailId.empty() ? "Email Can't be Blank" : "Invalid Email id";
    }
    if (form.password.empty()) return "Password Can't be Blank";
    // Both limits are inclusive and count bytes, so a character that takes several bytes in UTF-8
    // uses up more than one of the 12.
    if (form.password.size() < SignupScript::kMinPassword || form.password.size() > SignupScript::kMaxPassword) {
        return "password must contain minimum 6 character and maximum 12 characters.";
    }
    if (form.confirmPassword.empty()) return "Confirm Password Can't be Blank";
    if (form.password != form.confirmPassword) return "Password and Confirm Password Must be same";
    // Comes after the comparison: "abcdef" confirmed as "abcdeg" is reported as a mismatch, not as
    // a weak password.
    if (!strongPassword(form.password)) {
        return "password must contain 1 uppercase character,1 lowercase character,1 special character";
    }
    if (form.city.empty()) return "City Can't be Blank";
    if (form.mobileNumber.empty()) return "Mobile Number Can't be Blank";
    if (form.refferalCode.empty()) return "Refferal code Can't be Blank";
    return std::nullopt;
}

}  // namespace

std::string SignupScript::registerQuery(const OlderSignUpForm& form) {
    using platform::percentEncode;
    // Encoding keeps typed text inside its own parameter: "a&b" goes out as "a%26b" and cannot
    // start a new one.
    return cat("?fullname=", percentEncode(form.name), "&email=", percentEncode(form.emailId),
               "&mobile=", percentEncode(form.mobileNumber), "&password=", percentEncode(form.password),
               "&cpassword=", percentEncode(form.confirmPassword), "&pincode=", percentEncode(form.city),
               "&ref=", percentEncode(form.refferalCode));
}

void SignupScript::OnRegisterBtnClick(OlderSignUpForm form) {
    if (const auto refusal = firstRefusal(form)) {
        showError(*refusal);
        return;
    }
    // The same seven values travel in the query and in the form body under the same keys, so a
    // field added or renamed here has to change in registerQuery too.
    auto request = WebRequest::post(settings.url(Server::Plans, cat(BackendPaths::registerUser, registerQuery(form))),
                                    WebForm()
                                        .add("fullname", form.name)
                                        .add("email", form.emailId)
                                        .add("mobile", form.mobileNumber)
                                        .add("password", form.password)
                                        .add("cpassword", form.confirmPassword)
                                        .add("pincode", form.city)
                                        .add("ref", form.refferalCode));
    RequestSender::send(device(), settings, request);
    // Set before the sequence starts, because registerAnswer is what clears it again.
    inFlight_ = true;
    startSequence(registerAnswer(std::move(request)));
}

// The pointer is taken by value so that the coroutine itself keeps the request alive while it is
// suspended.
platform::Task SignupScript::registerAnswer(std::shared_ptr<WebRequest> request) {
    co_await platform::until([&] { return request->done(); });
    // Cleared before the outcome is looked at, so that a failed request also ends the in-flight
    // state.
    inFlight_ = false;
    if (request->failed()) {
        Log::info("error");
        restartErrorClear();
        co_return;
    }
    const FlatAnswer flat(request->body());
    results = flat.value("message");
    status = flat.value("status");
    if (success::registerUser.passes(results, status)) showSignupComplete();
    showError(results);
}

void SignupScript::showSignupComplete() {
    if (signupPanel) signupPanel->setActive(false);
    if (loginPanel) loginPanel->setActive(true);
    Log::info("Signup Complete");
    device().preferences().setString(kSignUpKey, "1");
    OnPlayerProfileData();
}

void SignupScript::OnPlayerProfileData() {
    // One record wait at a time: a second call starts the wait over.
    stopSequence(profile_);
    profile_ = startSequence(profileData());
}

// The user id is not read until the wait is over, so the record fetched belongs to whoever is
// logged in at that moment, not when the sign-up finished.
platform::Task SignupScript::profileData() {
    co_await platform::seconds(kProfileDelaySeconds);
    const auto request = sendProfileRequest();
    co_await platform::until([&] { return request->done(); });
    readProfile(*request);
}

std::shared_ptr<WebRequest> SignupScript::sendProfileRequest() {
    const auto& userId = device().service<AccountFields>().Uid;
    auto request = WebRequest::get(
        settings.url(Server::Plans, cat(BackendPaths::userInfo, "?userid=", platform::percentEncode(userId))));
    // Without the login's session the record holds public fields only.
    RequestSender::send(device(), settings, request);
    return request;
}

void SignupScript::readProfile(const WebRequest& request) {
    if (request.failed()) {
        Log::info(cat("backend: the player record could not be fetched: ", request.error()));
        return;
    }
    const auto answer = JsonAnswer::parse(request.body());
    if (!answer) {
        Log::info("backend: the player record answer is not JSON");
        return;
    }
    struct Record {
        std::string name;
        std::optional<std::string> balance;
    };
    // Decided once, before coins can change. With coins at "120" a record without a balance
    // rejects the whole answer; with coins empty the balance is neither read nor required.
    const bool takesBalance = !coins.empty();
    // Every record is read before any is shown, so a bad answer leaves the screen as it was.
    std::vector<Record> records;
    for (std::size_t i = 0; i < answer->resultPushCount(); ++i) {
        auto name = answer->resultPush(i, "fullname");
        auto balance = takesBalance ? answer->resultPush(i, "coins") : std::nullopt;
        if (!name || (takesBalance && !balance)) {
            Log::info("backend: the player record carries no name or balance");
            return;
        }
        records.push_back({std::move(*name), std::move(balance)});
    }
    if (records.empty()) Log::info("backend: the player record answer holds no record");
    // Each record overwrites the one before, so with several records the last one stays on screen.
    for (auto& record : records) {
        playerName = std::move(record.name);
        if (player) player->text = playerName;
        if (!record.balance) continue;
        coins = std::move(*record.balance);
        if (coin) coin->text = coins;
    }
}

void SignupScript::showError(std::string_view message) {
    platform::Dialog::write(errorMsg, message, platform::Dialog::Tone::Error);
    restartErrorClear();
}

void SignupScript::restartErrorClear() {
    // Without this an older timer would wipe a newer message early: one shown at 0 s and another
    // at 1.5 s would both vanish at 2 s, instead of the second staying until 3.5 s.
    stopSequence(errorClear_);
    errorClear_ = startSequence(clearErrorLater());
}

platform::Task SignupScript::clearErrorLater() {
    co_await platform::seconds(kErrorClearSeconds);
    if (errorMsg) errorMsg->text.clear();
}

}  // namespace backend
