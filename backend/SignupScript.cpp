#include "backend/SignupScript.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "backend/BackendPaths.hpp"
#include "backend/FlatAnswer.hpp"
#include "backend/SuccessTest.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/Preferences.hpp"
#include "platform/web/PercentEncoding.hpp"
#include "platform/web/WebClient.hpp"
#include "platform/web/WebForm.hpp"
#include "platform/web/WebRequest.hpp"

namespace backend {

using platform::cat;
using platform::Log;
using platform::WebForm;
using platform::WebRequest;

namespace {

// The first check that fails, as its message.
std::optional<std::string_view> firstRefusal(const OlderSignUpForm& form) {
    if (form.name.empty()) return "Name Can't be Blank";
    if (form.emailId.empty()) return "Email Can't be Blank";
    if (form.password.empty()) return "Password Can't be Blank";
    if (form.password.size() < SignupScript::kMinPassword || form.password.size() > SignupScript::kMaxPassword) {
        return "password must contain minimum 6 character and maximum 12 characters.";
    }
    if (form.confirmPassword.empty()) return "Confirm Password Can't be Blank";
    if (form.password != form.confirmPassword) return "Password and Confirm Password Must be same";
    if (form.city.empty()) return "City Can't be Blank";
    if (form.mobileNumber.empty()) return "Mobile Number Can't be Blank";
    if (form.refferalCode.empty()) return "Refferal code Can't be Blank";
    return std::nullopt;
}

// A user id is a positive number; anything else in the answer is not kept.
bool plausibleUserId(std::string_view id) {
    return !id.empty() && id.size() <= 19 && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string SignupScript::registerQuery(const OlderSignUpForm& form) {
    using platform::percentEncode;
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
    auto request = WebRequest::post(settings.url(Server::Plans, cat(BackendPaths::registerUser, registerQuery(form))),
                                    WebForm()
                                        .add("fullname", form.name)
                                        .add("email", form.emailId)
                                        .add("mobile", form.mobileNumber)
                                        .add("password", form.password)
                                        .add("cpassword", form.confirmPassword)
                                        .add("pincode", form.city)
                                        .add("ref", form.refferalCode));
    request->setTimeoutSeconds(settings.requestTimeoutSeconds());
    // The query carries the password: only the path is logged.
    Log::info(cat("backend: ", request->method(), " ", request->urlForLog()));
    platform::WebClient::of(device()).send(request);
    inFlight_ = true;
    startSequence(registerAnswer(std::move(request)));
}

platform::Task SignupScript::registerAnswer(std::shared_ptr<WebRequest> request) {
    co_await platform::until([&] { return request->done(); });
    inFlight_ = false;
    if (request->failed()) {
        Log::info("error");
        restartErrorClear();
        co_return;
    }
    const FlatAnswer flat(request->body());
    results = flat.value("message");
    status = flat.value("status");
    const auto userId = flat.value("userid");
    if (plausibleUserId(userId)) {
        device().preferences().setString(kTokenKey, userId);
    } else {
        Log::info("backend: the sign-up answer carries no user id");
    }
    if (success::registerUser.passes(results, status)) {
        Log::info("Signup Complete");
        device().preferences().setString(kSignUpKey, "1");
    }
    showError(results);
}

void SignupScript::showError(std::string_view message) {
    if (errorMsg) errorMsg->text = std::string(message);
    restartErrorClear();
}

void SignupScript::restartErrorClear() {
    stopSequence(errorClear_);
    errorClear_ = startSequence(clearErrorLater());
}

platform::Task SignupScript::clearErrorLater() {
    co_await platform::seconds(kErrorClearSeconds);
    if (errorMsg) errorMsg->text.clear();
}

}  // namespace backend
