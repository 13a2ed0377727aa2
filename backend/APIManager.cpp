#include "backend/APIManager.hpp"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <optional>
#include <utility>

#include "backend/AmountText.hpp"
#include "backend/IdempotencyKey.hpp"
#include "backend/JsonAnswer.hpp"
#include "backend/LedgerClient.hpp"
#include "backend/ProfileChoice.hpp"
#include "backend/RequestSender.hpp"
#include "backend/ShownMessage.hpp"
#include "match/GameManager.hpp"
#include "platform/Device.hpp"
#include "platform/DownloadedPictures.hpp"
#include "platform/Image.hpp"
#include "platform/Log.hpp"
#include "platform/PictureSize.hpp"
#include "platform/Preferences.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Utf8.hpp"
#include "platform/Widgets.hpp"
#include "platform/realtime/RealtimeClient.hpp"
#include "platform/web/WebRequest.hpp"

namespace backend {

using platform::cat;
using platform::Log;
using platform::WebRequest;
using Request = std::shared_ptr<WebRequest>;

namespace {

using platform::setText;
using platform::show;
using Form = LoginStep::Form;
using Place = LoginStep::Place;
using Tone = LoginStep::Tone;

std::chrono::year_month_day clockToday() {
    return std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
}

// The first check that fails, as its message.
std::optional<std::string_view> firstBlank(
    std::initializer_list<std::pair<const std::string*, std::string_view>> checks) {
    for (const auto& [value, message] : checks)
        if (value->empty()) return message;
    return std::nullopt;
}

LoginStep say(Place place, std::string_view text, Tone tone = Tone::Error) {
    LoginStep step;
    step.message = LoginStep::Message{place, std::string(text), tone};
    return step;
}

LoginStep loading(bool shown) {
    LoginStep step;
    step.loading = shown;
    return step;
}

}  // namespace

// ---- shared plumbing ----

platform::Preferences& APIManager::preferences() const { return device().preferences(); }

match::GameManager& APIManager::game() const {
    platform::Device::Scope scope(device());
    return match::GameManager::Instance();
}

AccountFields& APIManager::account() const { return device().service<AccountFields>(); }

bool APIManager::isGuest() const { return game().isGuest(); }

void APIManager::report(const LoginStep& step) { login_->showStep(step); }

void APIManager::setLoading(bool shown) { report(loading(shown)); }

void APIManager::refuseTyped(Place place, std::string_view message) {
    auto step = say(place, message);
    step.clearMessages = true;
    report(step);
}

void APIManager::attach(LoginView& view) { login_ = &view; }

void APIManager::detach(const LoginView& view) {
    if (login_ == &view) login_ = &noLogin_;
}

void APIManager::attach(MenuWidgets& widgets) {
    menu_ = &widgets;
    showRecord();
}

void APIManager::detach(const MenuWidgets& widgets) {
    if (menu_ == &widgets) menu_ = &noMenu_;
}

void APIManager::chooseAvatar() {
    auto& gm = game();
    gm.avatarMyIndex = device().random().range(0, kAvatarCount);
    // A player who chose a name and an avatar in the profile editor keeps them.
    profileAccount_ = gm.nameMy;
    ProfileChoice::apply(preferences(), profileAccount_, gm);
    // What the player saved on the server holds on every phone he logs in from.
    const auto& fields = account();
    if (!fields.displayName.empty()) gm.nameMy = fields.displayName;
    if (fields.avatarId) {
        gm.avatarMyIndex = *fields.avatarId;
    } else {
        keepDrawnAvatar();
    }
    gm.avatarMy = ProfileChoice::avatarPicture(gm.avatarMyIndex);
    // How the other phones of a room will name and picture this player.
    auto& realtime = device().service<platform::RealtimeClient>();
    realtime.setLocalPlayerProperty("name", gm.nameMy);
    realtime.setLocalPlayerProperty("avatarId", std::to_string(gm.avatarMyIndex));
}

void APIManager::keepDrawnAvatar() {
    const auto& gm = game();
    if (isGuest()) return ProfileChoice::keep(preferences(), profileAccount_, gm.nameMy, gm.avatarMyIndex);
    const auto& uid = account().Uid;
    if (uid.empty() || keepingAvatar_) return;
    // The server keeps an avatar with a shown name, which it takes of at most 24 letters.
    if (platform::utf8::codePoints(gm.nameMy) > ProfileChoice::kMaxNameCharacters)
        return Log::info("backend: the name is too long to keep a profile with; the avatar is not saved");
    keepingAvatar_ = true;
    startSequence(
        avatarKept(send(AccountClient::saveProfile(settings, uid, gm.nameMy, gm.avatarMyIndex)), gm.avatarMyIndex));
}

platform::Task APIManager::avatarKept(Sent sent, int avatar) {
    const auto& request = sent.request;
    co_await platform::until([&] { return request->done(); });
    keepingAvatar_ = false;
    const auto answer = AccountClient::readSaveProfile(*request);
    if (!answer.accepted()) co_return Log::info(cat("backend: the drawn avatar was not saved: ", answer.message));
    account().avatarId = avatar;
}

void APIManager::loadMenu() {
    // Signed in to the account server: now the game-backend identity and the room service.
    if (onSignedIn) onSignedIn(settings.deployment(), preferences().getString(kSessionKey));
    if (device().activeScene() != kMenuScene && device().sceneRegistry().has(kMenuScene))
        device().loadScene(kMenuScene);
}

APIManager::Sent APIManager::send(Request request) {
    url = request->url();
    RequestSender::send(device(), settings, request);
    return {std::move(request), InFlight(inFlight_)};
}

// One account request at a time: a second tap while one is on its way sends nothing, and a
// guest login cannot slip in under a login that has not answered yet. A message stays until
// the player's next action, so that he has time to read it.
bool APIManager::startAccountRequest() {
    if (accountBusy_) {
        Log::info("backend: an account request is still on its way; the tap is ignored");
        return false;
    }
    LoginStep clear;
    clear.clearMessages = true;
    report(clear);
    accountBusy_ = true;
    return true;
}

// What an answer tells the player: that the server is out of reach, or its own message.
std::string_view APIManager::messageOf(const AccountAnswer& answer, std::string_view otherwise) {
    if (answer.outcome == AccountOutcome::Unreachable) return kUnreachable;
    return answer.message.empty() ? otherwise : ShownMessage::of(answer.message);
}

void APIManager::ShowOnlineSplash() { show(onlineSplashCanvas, true); }

void APIManager::Delayforloading() {
    LoginStep step;
    step.loadingPage = false;
    step.hideSplash = true;
    report(step);
}

// ---- login ----

bool APIManager::OnLoginBtnClick(std::string username, std::string password) {
    if (accountBusy_) return false;
    if (const auto blank = firstBlank({{&username, "Type your user name."}, {&password, "Type your password."}})) {
        refuseTyped(Place::Login, *blank);
        return false;
    }
    // A new login must not travel with the previous player's session.
    preferences().deleteKey(kSessionKey);
    startAccountRequest();
    auto request = send(AccountClient::login(settings, username, password));
    ShowOnlineSplash();
    setLoading(true);
    startSequence(loginAnswer(std::move(request)));
    return true;
}

platform::Task APIManager::loginAnswer(Sent sent) {
    const auto& request = sent.request;
    co_await platform::until([&] { return request->done(); });
    accountBusy_ = false;
    auto answer = AccountClient::readLogin(*request);
    results = answer.message;
    status = answer.status;
    if (!answer.accepted()) {
        if (request->failed()) Log::info(cat("backend: login failed: ", request->error()));
        auto step = say(Place::Login, messageOf(answer, "The login was refused."));
        if (answer.outcome == AccountOutcome::Unreachable || answer.refusedOutright) step.loading = false;
        report(step);
        co_return;
    }
    auto& gm = game();
    // Only an accepted login names the player: a refusal leaves a guest's name alone.
    gm.nameMy = answer.username;
    // Until the record is read, a balance the login answer cannot give shows as 0.
    gm.coinsCount = AmountText::read(answer.coins, "login balance").value_or(platform::Money{});
    auto& fields = account();
    fields.onlineAmount = AmountText::read(answer.onlineAmount, "online amount").value_or(platform::Money{});
    fields.offlineAmount = AmountText::read(answer.offlineAmount, "offline amount").value_or(platform::Money{});
    LoginStep signedIn = loading(false);
    signedIn.form = Form::None;
    signedIn.hideSplash = true;
    signedIn.emptied = {Form::Login};
    report(signedIn);
    gm.userID = answer.referralCode;
    fields.Uid = answer.uid;
    fields.friendrefferalCode = answer.referenceCode;
    preferences().setString(kLoginKey, gm.userID);
    Log::info(cat("backend: logged in as ", gm.nameMy));
    if (!answer.record || !readLoginRecord(*answer.record)) co_return;
    co_await fetchPictures(std::move(*answer.record));
}

// The rest of the record from the login answer; false when it stops at a missing member.
bool APIManager::readLoginRecord(const JsonAnswer& answer) {
    if (const auto token = answer.record("token"); token && !token->empty()) {
        preferences().setString(kSessionKey, *token);
    }
    auto& fields = account();
    if (!fields.readVersion(answer)) Log::info("Catch for version called");
    fields.readShownProfile(answer);
    game().winAmount = fields.withdrawable();
    chooseAvatar();
    const bool complete = fields.readProfile(answer);
    showRecord();
    if (!complete) return false;
    loadMenu();
    return true;
}

// ---- sign-up ----

void APIManager::OnRegisterBtnClick(SignUpForm form) {
    if (accountBusy_) return;
    if (const auto blank = firstBlank({{&form.username, "Type a user name."},
                                       {&form.password, "Type a password."},
                                       {&form.fullname, "Type your full name."},
                                       {&form.day, "Type the day you were born."},
                                       {&form.month, "Type the month you were born."},
                                       {&form.year, "Type the year you were born."},
                                       {&form.mobile, "Type your mobile number."},
                                       {&form.email, "Type your e-mail address."}})) {
        refuseTyped(Place::SignUp, *blank);
        return;
    }
    if (!adult(form)) return;
    account().mobileNumber = form.mobile;
    startAccountRequest();
    auto request = send(AccountClient::signup(settings, form, appVersion));
    setLoading(true);
    startSequence(signupAnswer(std::move(request), form.username));
}

// Whole years since the typed birthday, which must be a day of the calendar (no 31 February)
// in a year that has come.
bool APIManager::adult(const SignUpForm& form) {
    const auto bd = AmountText::parseWhole(form.day);
    const auto bm = AmountText::parseWhole(form.month);
    const auto by = AmountText::parseWhole(form.year);
    const auto now = today ? today() : clockToday();
    const auto inRange = [](const std::optional<int>& v, int most) { return v && *v >= 1 && *v <= most; };
    if (!inRange(bd, 31) || !inRange(bm, 12) || !inRange(by, static_cast<int>(now.year())) ||
        !std::chrono::year_month_day{std::chrono::year{*by}, std::chrono::month{static_cast<unsigned>(*bm)},
                                     std::chrono::day{static_cast<unsigned>(*bd)}}
             .ok()) {
        Log::info("backend: sign-up date of birth is not a date");
        refuseTyped(Place::SignUp, kNoSuchDate);
        return false;
    }
    const int d = static_cast<int>(static_cast<unsigned>(now.day()));
    const int m = static_cast<int>(static_cast<unsigned>(now.month()));
    int y = static_cast<int>(now.year());
    if (d < *bd) {
        if (m - 1 < *bm) --y;
    } else if (m < *bm) {
        --y;
    }
    // A birthday still to come is no age at all: it never keeps the age of an earlier try.
    age = std::max(0, y - *by);
    if (age >= kAdultAge) return true;
    refuseTyped(Place::AgeNotice, "You must be 18 or older to play for coins.");
    return false;
}

platform::Task APIManager::signupAnswer(Sent sent, std::string username) {
    const auto& request = sent.request;
    co_await platform::until([&] { return request->done(); });
    accountBusy_ = false;
    ShowOnlineSplash();
    const auto answer = AccountClient::readSignup(*request);
    if (answer.outcome == AccountOutcome::Unreachable || answer.outcome == AccountOutcome::Unreadable ||
        request->failed()) {
        auto step = say(Place::SignUp, messageOf(answer, kNoSense));
        step.loading = false;
        report(step);
        co_return;
    }
    results = answer.message;
    status = answer.status;
    // Only a created account carries its codes.
    if (answer.referenceCode) account().friendrefferalCode = *answer.referenceCode;
    if (answer.accepted()) {
        Log::info("backend: signed up");
        // The login screen goes back to its login form after kRegisterDoneSeconds, the new
        // user name typed in for him.
        auto step = say(Place::SignUp, ShownMessage::of(results), Tone::Success);
        step.form = Form::SignUpDone;
        step.loading = false;
        step.emptied = {Form::SignUp, Form::Login};
        step.loginName = std::move(username);
        report(step);
        co_return;
    }
    // A refusal ("False" or "false") says why in its message; the spinner goes either way.
    auto step = say(Place::SignUp, results.empty() ? std::string_view(kNoSense) : ShownMessage::of(results));
    step.loading = false;
    report(step);
}

// A sign-up does not log the player in: back to the login panel.
void APIManager::RegisterDone() {
    LoginStep step;
    step.form = Form::Login;
    report(step);
    show(onlineSplashCanvas, false);
}

// ---- guest ----

void APIManager::GuestLogin() {
    if (accountBusy_) {
        Log::info("backend: a login is on its way; guest play waits for its answer");
        return;
    }
    LoginStep step;
    step.form = Form::None;
    step.loadingPage = false;
    report(step);
    auto& prefs = preferences();
    if (!prefs.hasKey(kCoinsKey)) {
        prefs.setString(kGuestKey, cat("Guest", device().random().range(1000, 10000)));
        prefs.setString(kCoinsKey, kGuestStartCoins);
    }
    // A guest plays with the coins kept on this phone; nothing is asked of the backend.
    if (device().sceneRegistry().nameOf(kMenuBuildIndex)) device().loadScene(kMenuBuildIndex);
    ShowOnlineSplash();
    auto& gm = game();
    gm.nameMy = prefs.getString(kGuestKey);
    gm.userID = gm.nameMy;
    const auto coins = platform::Money::parse(prefs.getString(kCoinsKey));
    if (!coins) Log::warn("backend: the saved guest balance is not an amount of coins; starting from 0");
    gm.coinsCount = coins.value_or(platform::Money{});
    chooseAvatar();
}

// ---- password reset ----

void APIManager::ResetPassword(std::string email) {
    if (accountBusy_) return;
    if (email.empty()) {
        refuseTyped(Place::ForgotPassword, "Type the e-mail address of your account.");
        return;
    }
    startAccountRequest();
    auto request = send(AccountClient::forgotPassword(settings, email));
    setLoading(true);
    startSequence(forgotAnswer(std::move(request)));
}

platform::Task APIManager::forgotAnswer(Sent sent) {
    const auto& request = sent.request;
    co_await platform::until([&] { return request->done(); });
    accountBusy_ = false;
    const auto answer = AccountClient::readForgotPassword(*request);
    results = answer.message;
    status = answer.status;
    if (answer.accepted()) {
        auto step = say(Place::ForgotPassword, "A code was sent to your e-mail.", Tone::Success);
        step.loading = false;
        step.form = Form::ChangePassword;
        step.emptied = {Form::ForgotPassword};
        report(step);
    } else {
        auto step = say(Place::ForgotPassword, messageOf(answer, kNoSense));
        step.loading = false;
        report(step);
    }
}

void APIManager::OnChangePasswordBtnClick(std::string email, std::string otp, std::string password,
                                          std::string confirm) {
    if (accountBusy_) return;
    if (const auto blank = firstBlank({{&email, "Type your e-mail address."},
                                       {&otp, "Type the code from the e-mail."},
                                       {&password, "Type a new password."},
                                       {&confirm, "Type the new password again."}})) {
        refuseTyped(Place::ChangePassword, *blank);
        return;
    }
    startAccountRequest();
    auto request = send(AccountClient::resetPassword(settings, email, otp, password, confirm));
    setLoading(true);
    startSequence(resetAnswer(std::move(request)));
}

platform::Task APIManager::resetAnswer(Sent sent) {
    const auto& request = sent.request;
    co_await platform::until([&] { return request->done(); });
    accountBusy_ = false;
    const auto answer = AccountClient::readResetPassword(*request);
    results = answer.message;
    status = answer.status;
    if (answer.accepted()) {
        auto step = say(Place::ChangePassword, ShownMessage::of(results), Tone::Success);
        step.loading = false;
        step.form = Form::Login;
        step.emptied = {Form::ChangePassword};
        report(step);
    } else {
        // Refused ("False" or "false"): what was typed stays, to be corrected.
        auto step = say(Place::ChangePassword, messageOf(answer, kNoSense));
        step.loading = false;
        report(step);
    }
}

// ---- logout ----

void APIManager::LogOut() {
    endServerSession();
    endOnlineSession();
    auto& gm = game();
    gm.userID.clear();
    gm.nameMy.clear();
    gm.avatarMy.clear();
    gm.avatarMyIndex = 0;
    gm.coinsCount = {};
    forgetRecord();
    // Nothing the previous player typed or was told stays on a login screen in sight.
    LoginStep step;
    step.form = Form::Login;
    step.clearMessages = true;
    step.emptied = {Form::Login, Form::SignUp, Form::ForgotPassword, Form::ChangePassword};
    report(step);
    preferences().deleteAll();
    ShowOnlineSplash();
    Log::info("Log out");
}

// The token would otherwise keep working on the server long after the phone forgot it. Sent
// before the preferences go, since the request takes its token from them.
void APIManager::endServerSession() {
    if (isGuest() || !preferences().hasKey(kSessionKey)) return;
    startSequence(logoutAnswer(send(AccountClient::logout(settings))));
}

// The next account must not play under this one's online identity: its fees would name no
// match, and the game service would answer it as nobody.
void APIManager::endOnlineSession() {
    if (!onSignedOut) return;
    platform::Device::Scope scope(device());
    onSignedOut();
}

platform::Task APIManager::logoutAnswer(Sent sent) {
    const auto& request = sent.request;
    co_await platform::until([&] { return request->done(); });
    Log::info(cat("backend: logout answer status ", request->status()));
}

// Nothing of the previous player may be shown to the next one: the record, its pictures,
// the table list. The deployment's app link is not the player's and stays.
void APIManager::forgetRecord() {
    auto& fields = account();
    const auto appLink = std::move(fields.appLink);
    fields = AccountFields{};
    fields.appLink = appLink;
    for (const char* slot : {kAdharFrontSlot, kAdharBackSlot, kPancardSlot, kProfileSlot}) pictures().remove(slot);
    playerImageUrl.clear();
    userName.clear();
    showRecord();
}

// ---- player record ----

void APIManager::GetPlayerData() { startSequence(recordAnswer(send(RecordClient::record(settings, game().userID)))); }

void APIManager::RefreshBalance() {
    const auto& gm = game();
    if (isGuest() || gm.userID.empty()) return;
    startSequence(balanceAnswer(send(RecordClient::record(settings, gm.userID)), bookings_));
}

void APIManager::takeBookedBalance(platform::Money balance) {
    ++bookings_;
    game().coinsCount = balance;
    showRecord();
}

platform::Task APIManager::balanceAnswer(Sent sent, int bookingsWhenAsked) {
    const auto& request = sent.request;
    co_await platform::until([&] { return request->done(); });
    const auto answer = RecordClient::readRecord(*request);
    const auto coins = answer.record ? answer.record->record("coins") : std::nullopt;
    const auto balance = coins ? AmountText::read(*coins, "record's balance") : std::nullopt;
    if (!balance) {
        Log::info(cat("backend: the balance was not read again (status ", request->status(), ")"));
        co_return;
    }
    if (bookings_ != bookingsWhenAsked) co_return;
    game().coinsCount = *balance;
    showRecord();
}

platform::Task APIManager::recordAnswer(Sent sent) {
    const auto& request = sent.request;
    co_await platform::until([&] { return request->done(); });
    auto answer = RecordClient::readRecord(*request);
    if (answer.outcome == RecordAnswer::Outcome::SessionEnded) {
        forgetSavedLogin();
        co_return;
    }
    // An answer that is not a record (no connection, refused) changes nothing but is told.
    if (!answer.record || !readRecord(*answer.record)) {
        offerRecordRetry(answer.outcome == RecordAnswer::Outcome::Unreachable ? kUnreachable : kNoSense);
        co_return;
    }
    LoginStep step;
    step.form = Form::None;
    step.hideSplash = true;
    step.loadingPage = true;
    report(step);
    show(onlineSplashCanvas, false);
    loadMenu();
    co_await fetchPictures(std::move(*answer.record));
}

bool APIManager::readRecord(const JsonAnswer& answer) {
    auto& fields = account();
    if (!fields.readVersion(answer)) Log::info("Catch for version called");
    const auto name = answer.record("username");
    const auto coins = answer.record("coins");
    if (!name || !coins) return false;
    const auto balance = AmountText::read(*coins, "record's balance");
    if (!balance) return false;
    userName = *name;
    fields.readShownProfile(answer);
    const bool complete = fields.readIdentity(answer) && fields.readProfile(answer);
    if (complete) {
        auto& gm = game();
        gm.nameMy = userName;
        chooseAvatar();
        gm.coinsCount = *balance;
        gm.winAmount = fields.withdrawable();
    }
    showRecord();
    return complete;
}

// The server no longer knows the saved session (it ran out, or the password was reset on
// another phone): keeping it would open every start on an empty screen.
void APIManager::forgetSavedLogin() {
    Log::info("backend: the saved login has ended; log in again");
    preferences().deleteKey(kLoginKey);
    preferences().deleteKey(kSessionKey);
    game().userID.clear();
    LoginStep step;
    step.form = Form::Login;
    report(step);
}

// The saved login is kept: the player may try again or log in afresh.
void APIManager::offerRecordRetry(std::string_view why) {
    LoginStep step;
    step.form = Form::Login;
    step.loadingPage = false;
    step.hideSplash = true;
    step.question = LoginStep::Question{std::string(why), "Retry",
                                        [this] {
                                            LoginStep again;
                                            again.form = Form::None;
                                            again.loadingPage = true;
                                            report(again);
                                            GetPlayerData();
                                        },
                                        "Log in", Tone::Error};
    report(step);
}

void APIManager::OnBtn() {
    LoginStep step;
    step.form = Form::None;
    report(step);
    show(menu_->notificationPanel, false);
    if (device().sceneRegistry().has(kMenuScene)) device().loadScene(kMenuScene);
    startSequence(notificationRefresh(send(RecordClient::record(settings, game().userID))));
}

// Only the version and the pictures are read again.
platform::Task APIManager::notificationRefresh(Sent sent) {
    const auto& request = sent.request;
    co_await platform::until([&] { return request->done(); });
    auto answer = RecordClient::readRecord(*request);
    if (!answer.record) co_return;
    if (!account().readVersion(*answer.record)) Log::info("Catch from version");
    co_await fetchPictures(std::move(*answer.record));
}

void APIManager::OnMyProfile() { show(menu_->userDashboard, true); }

platform::Task APIManager::fetchPictures(JsonAnswer answer) {
    auto& fields = account();
    struct Document {
        const char* key;
        std::string* url;
        const char* slot;
    };
    const Document documents[] = {{"aadhar_first", &fields.adharcardFront, kAdharFrontSlot},
                                  {"aadhar_second", &fields.adharcardBack, kAdharBackSlot},
                                  {"pan_pic", &fields.pancard, kPancardSlot}};
    for (const auto& [key, field, slot] : documents) {
        auto address = answer.record(key);
        if (!address) co_return;
        *field = std::move(*address);
        co_await fetchPicture(*field, slot);
    }
    auto profile = answer.record("profile_pic");
    if (!profile) co_return;
    playerImageUrl = std::move(*profile);
    co_await fetchPicture(playerImageUrl, kProfileSlot);
    fields.profilePicture = pictures().spriteIfHeld(kProfileSlot);
    if (const auto fullname = answer.record("fullname")) fields.playerName = *fullname;
    showRecord();
}

// "0" means there is no picture: nothing is fetched and its widget is hidden.
platform::Task APIManager::fetchPicture(std::string address, std::string slot) {
    pictures().remove(slot);
    showRecord();
    if (address == kNoPicture) co_return;
    Sent sent = send(RecordClient::picture(settings, address));
    const auto& request = sent.request;
    co_await platform::until([&] { return request->done(); });
    if (request->failed()) {
        Log::info(cat("backend: picture ", slot, " could not be fetched: ", request->error()));
    } else {
        pictures().put(slot, request->body());
    }
    showRecord();
}

platform::DownloadedPictures& APIManager::pictures() const { return device().service<platform::DownloadedPictures>(); }

void APIManager::showRecord() {
    const auto& fields = account();
    const auto& w = *menu_;
    setText(w.nameP, fields.playerName);
    setText(w.playername, fields.playerName);
    setText(w.emailID, fields.emailId);
    setText(w.mainAccountBalance, game().coinsCount.text());
    setText(w.totalDeposit, fields.depositAmount.text());
    setText(w.totalWithDrawal, fields.withdraw.text());
    setText(w.totalgamePlay, fields.gamesWon);
    setText(w.totalCashWin, fields.cashWon.text());
    showDocument(w.adharFront, fields.adharcardFront, kAdharFrontSlot);
    showDocument(w.adharBack, fields.adharcardBack, kAdharBackSlot);
    showDocument(w.pancard, fields.pancard, kPancardSlot);
    showPicture(w.playerImage, playerImageUrl, kProfileSlot);
    showPicture(w.playerImage3, playerImageUrl, kProfileSlot);
}

// Shown with its picture once that has arrived, shown empty while it is on its way or failed.
void APIManager::showPicture(platform::SceneObject* widget, const std::string& address, std::string_view slot) {
    if (!widget) return;
    widget->setActive(address != kNoPicture);
    auto* image = widget->get<platform::Image>();
    if (!image) return;
    image->sprite = pictures().spriteIfHeld(slot);
}

// A scanned document keeps its own proportions inside the frame the scene gave it: an upright
// card is not squeezed into the landscape box.
void APIManager::showDocument(platform::SceneObject* widget, const std::string& address, std::string_view slot) {
    showPicture(widget, address, slot);
    const auto* frame = widget ? widget->parent() : nullptr;
    if (!frame) return;
    const auto held = pictures().find(pictures().spriteIfHeld(slot));
    const platform::Vec2 box = frame->transform().size;
    widget->transform().size = held ? platform::PictureSize::fittedFromBytes(*held->bytes, box) : box;
}

// ---- table list ----

void APIManager::Betting() { startSequence(bettingAnswer(send(TablesClient::request(settings)))); }

platform::Task APIManager::bettingAnswer(Sent sent) {
    const auto& request = sent.request;
    co_await platform::until([&] { return request->done(); });
    useTables(TablesClient::read(request->body()));
    if (onTablesRead) onTablesRead();
}

// The lists become the menu's; a table first in the answer becomes the stake.
void APIManager::useTables(TablePlans plans) {
    if (!plans.lastTableId.empty()) tablevalue = plans.lastTableId;
    twoPlayerBetting.clear();
    fourPlayerBetting.clear();
    for (auto& table : plans.tables) {
        bettingValue = table.betting.bettingValue;
        const bool two = table.betting.bettingType == match::BettingType::TwoPlayer;
        (two ? twoPlayerBetting : fourPlayerBetting).push_back(std::move(table));
    }
    if (!plans.first) return;
    const auto& stake = plans.first->betting;
    auto& gm = game();
    gm.currentBettingIndex = 0;
    gm.currentBetAmount = stake.bettingValue;
    gm.currentWinningAmount = stake.winningAmount;
    gm.currentBetting = stake;
    gm.payoutCoins = stake.bettingValue;
}

// ---- coin ledger ----

void APIManager::DeductCoins(platform::Money amount, Booked done) {
    auto& gm = game();
    Log::info(cat("Deduct coins", amount, " ", gm.coinsCount));
    if (isGuest()) {
        moveGuestCoins(-amount);
        if (done) done(true);
        return;
    }
    Log::info(cat("ValueTable", tablevalue));
    const std::string uid = account().Uid, table = tablevalue, key = IdempotencyKey::draw();
    startSequence(feePayment(
        [this, uid, amount, table, key] { return LedgerClient::deduction(settings, uid, amount, table, key); }, amount,
        std::move(done)));
}

void APIManager::DeductPrivateRoomCoins(platform::Money amount, std::string roomName, Booked done) {
    auto& gm = game();
    Log::info(cat("Deduct Private Coins", amount, " ", gm.coinsCount));
    if (!amount.isWhole()) {
        Log::warn(cat("backend: a private table's fee is whole coins; ", amount, " is not taken"));
        if (done) done(false);
        return;
    }
    if (isGuest()) {
        moveGuestCoins(-amount);
        if (done) done(true);
        return;
    }
    tablevalue = std::move(roomName);
    Log::info(cat("ValueTable", tablevalue));
    const std::string uid = account().Uid, room = tablevalue, key = IdempotencyKey::draw();
    startSequence(feePayment(
        [this, uid, amount, room, key] { return LedgerClient::privateDeduction(settings, uid, amount, room, key); },
        amount, std::move(done)));
}

void APIManager::AddCoins(platform::Money amount) {
    Log::info(cat("Increase coins", amount));
    if (isGuest()) return moveGuestCoins(amount);
    const std::string uid = account().Uid, table = tablevalue, key = tableKey, match = game().matchId;
    startSequence(resultClaim([this, uid, amount, table, key,
                               match] { return LedgerClient::winning(settings, uid, amount, table, key, match); },
                              amount));
}

void APIManager::RefundEntryFee(platform::Money amount) {
    Log::info(cat("Refund entry fee", amount));
    if (isGuest()) return moveGuestCoins(amount);
    const std::string uid = account().Uid, table = tablevalue, match = game().matchId;
    startSequence(resultClaim(
        [this, uid, table, match] { return LedgerClient::drawRefund(settings, uid, table, match); }, amount));
}

// A guest's coins live on the phone alone.
void APIManager::moveGuestCoins(platform::Money change) {
    auto& gm = game();
    gm.coinsCount += change;
    preferences().setString(kCoinsKey, gm.coinsCount.text());
}

// The phone sees the match end the moment its last move is made; the room service records
// the result once that move has reached it, which over a slow network is a little later.
platform::Task APIManager::resultClaim(std::function<Request()> request, platform::Money change) {
    double wait = kResultClaimFirstWaitSeconds, waited = 0;
    while (true) {
        Sent sent = send(request());
        co_await platform::until([&] { return sent.request->done(); });
        const auto answer = LedgerClient::read(sent.request->body());
        if (waited >= kResultClaimPatienceSeconds || !answer || !answer->awaitsResult()) {
            applyMovement(*sent.request, change);
            co_return;
        }
        Log::info(cat("backend: ", answer->message, "; asking again in ", wait, " s"));
        co_await platform::seconds(wait);
        waited += wait;
        wait = std::min(wait * 2, kResultClaimLongestWaitSeconds);
    }
}

// A fee whose answer was lost may have been booked all the same: it goes again with the same
// key, which the server books once. An answer the server gave (booked or refused) ends it.
platform::Task APIManager::feePayment(std::function<Request()> request, platform::Money amount, Booked done) {
    double wait = kFeeFirstWaitSeconds;
    for (int resends = 0;; ++resends) {
        Sent sent = send(request());
        co_await platform::until([&] { return sent.request->done(); });
        const auto& answer = *sent.request;
        const bool unanswered = answer.status() == 0 || answer.status() >= 500;
        if (!unanswered || resends == kFeeResends) {
            const bool booked = applyMovement(answer, -amount);
            if (!booked) Log::warn(cat("backend: the entry fee of ", amount, " was not booked"));
            if (done) done(booked);
            co_return;
        }
        Log::info(cat("backend: the entry fee got no answer (status ", answer.status(), "); sending it again in ", wait,
                      " s"));
        co_await platform::seconds(wait);
        wait *= 2;
    }
}

// The balance moves only once the server confirms; a refusal changes nothing and shows nothing.
bool APIManager::applyMovement(const WebRequest& request, platform::Money change) {
    Log::info(cat("backend: coins answer status ", request.status()));
    const auto answer = LedgerClient::read(request.body());
    if (!answer) return false;
    status = answer->status;
    if (!answer->accepted) {
        Log::info(cat("backend: the server did not move the coins: ", answer->message));
        return false;
    }
    // The server may move less than asked (a winning is capped by its table's terms): its
    // "amount" is what was booked, and the balance after it is the server's own figure.
    if (answer->booked) change = change.isNegative() ? -*answer->booked : *answer->booked;
    const auto& gm = game();
    takeBookedBalance(answer->balance.value_or(gm.coinsCount + change));
    if (change > platform::Money{}) Log::info(cat("Add coins", change, " ", gm.coinsCount));
    return true;
}

// ---- bot settings and statistics ----

void APIManager::BotDifficulty() {
    // The answer names the rooms' computer level beside the operator's own switch for the dice
    // lean; a match on this phone takes only the lean (its player chooses the level).
    startSequence(botAnswer(send(TablesClient::botSetting(settings, "difficulty")), "dice_lean"));
}

void APIManager::BotMatch() {
    startSequence(botAnswer(send(TablesClient::botSetting(settings, "botswinning")), "botswinning"));
}

platform::Task APIManager::botAnswer(Sent sent, std::string key) {
    const auto& request = sent.request;
    co_await platform::until([&] { return request->done(); });
    auto value = TablesClient::readBotSetting(request->body(), key);
    // A server from before the lean had a switch of its own answers only a "difficulty", which
    // names a level now: its dice do not lean.
    if (!value && key == "dice_lean" && TablesClient::readBotSetting(request->body(), "difficulty")) value = "Off";
    if (!value) co_return;
    auto& gm = game();
    if (key == "dice_lean") {
        Log::info(cat("is hard", *value));
        // Only an operator's deliberate "On" leans the computer's dice to 4-6.
        gm.isHard = *value == "On";
    } else {
        Log::info(cat("is on", *value));
        gm.isMultiplayerBot = *value == "On";
    }
}

bool APIManager::PlayerStats() {
    auto& gm = game();
    Log::info(cat("backend: statistics of ", gm.userID, " guest ", isGuest()));
    // The menu offers a guest the login instead.
    if (isGuest()) return false;
    setText(menu_->playerNameTxt, gm.nameMy);
    show(menu_->playerStatsPanel, true);
    startSequence(statsAnswer(send(RecordClient::statistics(settings, gm.userID))));
    return true;
}

platform::Task APIManager::statsAnswer(Sent sent) {
    const auto& request = sent.request;
    co_await platform::until([&] { return request->done(); });
    const auto stats = RecordClient::readStatistics(*request);
    if (stats) status = stats->status;
    const auto& w = *menu_;
    // Unanswered or refused: the panel shows no figures rather than an earlier player's.
    const bool read = stats && stats->accepted;
    if (!read) Log::info(cat("backend: the statistics were not given (status ", request->status(), ")"));
    setText(w.gamesWonTxt, read ? stats->gamesPlayed : kNoFigure);
    setText(w.twoWonTxt, read ? stats->twoPlayerWins : kNoFigure);
    setText(w.fourWonTxt, read ? stats->fourPlayerWins : kNoFigure);
}

}  // namespace backend
