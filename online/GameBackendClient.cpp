/*
 * Each call posts a form, parks the request with its handler in a pending list and returns; a pump
 * run from the frame step later turns every finished request into an Answer and runs its handler.
 * The login has to come first, because the ticket its handler stores is what the other calls check
 * before they send anything. Handlers reduce the JSON to plain values, leaving out members of an
 * unexpected type, and pass on success, error text and result.
 */
#include "online/GameBackendClient.hpp"

#include <nlohmann/json.hpp>

#include "platform/FramePump.hpp"
#include "platform/Log.hpp"
#include "platform/web/WebClient.hpp"
#include "platform/web/WebForm.hpp"
#include "platform/web/WebRequest.hpp"

namespace online {

using nlohmann::json;
using platform::cat;
using platform::Log;

namespace {
// A member that is a text, or "" (a value of another type is not taken on trust).
std::string textOf(const json& object, const char* key) {
    // A body that failed to parse is not an object either, so it reads as having no members.
    if (!object.is_object()) return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string{};
}
}  // namespace

// A finished request as the callbacks see it: ok with its JSON, or the reason it failed.
// The check reads nlohmann::json's move (noexcept in fact) as throwing.
struct GameBackendClient::Answer {  // NOLINT(bugprone-exception-escape)
    bool ok = false;
    std::string error;
    json body;

    static Answer of(const platform::WebRequest& request) {
        Answer a;
        // With exceptions off, a body that is not JSON becomes a discarded value; its status then
        // reads as "" and the answer counts as failed.
        a.body = json::parse(request.body(), nullptr, false);
        // Only the text "True" means success: a JSON boolean true, or "true" in lower case, ends
        // up on the error path.
        if (textOf(a.body, "status") == "True") {
            a.ok = true;
            return a;
        }
        // The server's message says more than the transfer's error ("HTTP 401").
        a.error = textOf(a.body, "message");
        // A transfer that succeeded but brought, say, an HTML page has neither a message nor a
        // transfer error, hence the fixed text.
        if (a.error.empty()) a.error = request.failed() ? request.error() : "not an answer of the game-backend service";
        return a;
    }
    std::string text(const char* key) const { return textOf(body, key); }
};

GameBackendClient::GameBackendClient(platform::Device& device, std::string baseUrl)
    : device_(device), baseUrl_(std::move(baseUrl)) {
    while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
    // Both callbacks hold this object, so the destructor has to stop the pump; the second one
    // clears the pointer so that a pump already gone is not stopped again.
    pump_ = &platform::FramePump::start(
        device_, "GameBackendPump", [this] { pump(); }, [this] { pump_ = nullptr; });
}

GameBackendClient::~GameBackendClient() {
    if (pump_) pump_->stop();
}

void GameBackendClient::send(const std::string& name, const platform::WebForm& form, Handler handler) {
    auto request = platform::WebRequest::post(baseUrl_ + "/gamebackend/" + name, form);
    if (!sessionTicket_.empty()) request->setBearerToken(sessionTicket_);
    platform::WebClient::of(device_).send(request);
    // The handler is only stored here, so it can't run before send() returns.
    pending_.push_back({std::move(request), std::move(handler)});
}

void GameBackendClient::pump() {
    // A handler may send the next request: take the finished ones out first.
    std::vector<Pending> finished;
    std::erase_if(pending_, [&](Pending& p) {
        if (!p.request->done()) return false;
        finished.push_back(std::move(p));
        return true;
    });
    for (auto& p : finished) p.handler(Answer::of(*p.request));
}

// Callbacks of the dropped requests are not called even with a failure, so a caller must not count
// on hearing back. A login still pending goes too, and can't store the former player's ticket
// afterwards.
void GameBackendClient::forgetSession() {
    pending_.clear();
    sessionTicket_.clear();
    playerId_.clear();
}

// Returns true when the caller must stop. The failure is reported at once, so a caller's callback
// may run before its call returns, unlike an answer from the service.
bool GameBackendClient::refuseLoggedOut(const std::string& what, const std::function<void(const std::string&)>& fail) {
    if (loggedIn()) return false;
    Log::warn(cat("game backend: ", what, " before the login; not sent"));
    fail("not logged in");
    return true;
}

void GameBackendClient::loginWithCustomId(const std::string& titleId, const std::string& customId, bool create,
                                          const LoginDone& done) {
    platform::WebForm form;
    form.add("title_id", titleId).add("custom_id", customId).add("create", create ? "true" : "false");
    send("login", form, [this, done](const Answer& a) {
        // A success without a player id is reported as a failure and stores nothing; an earlier
        // session stays as it was.
        if (a.ok && a.text("player_id").empty()) {
            if (done) done(false, "the login answer has no player id", {});
            return;
        }
        // Stored before the callback runs, so that the callback can already send requests that
        // need the login.
        if (a.ok) {
            sessionTicket_ = a.text("session_ticket");
            playerId_ = a.text("player_id");
        }
        if (done) done(a.ok, a.error, a.ok ? playerId_ : std::string{});
    });
}

void GameBackendClient::getRealtimeToken(const std::string& application, const TokenDone& done) {
    if (refuseLoggedOut("realtime token", [&](const std::string& e) {
            if (done) done(false, e, {});
        }))
        return;
    // The callback is copied because the answer comes after this call has returned; the refusal
    // above runs within the call and can use a reference.
    send("realtime-token", platform::WebForm().add("application", application), [done](const Answer& a) {
        RealtimeToken token;
        if (a.ok) {
            token.token = a.text("token");
            token.host = a.text("realtime_host");
            // Success implies that the body is an object, since its status was read from it.
            const auto port = a.body.find("realtime_port");
            if (port != a.body.end() && port->is_number_integer()) token.port = port->get<int>();
            // A port out of range discards the host with it but keeps the token: 70000 gives the
            // token, an empty host and port 0.
            if (token.port < 0 || token.port > 65535) token = {token.token, {}, 0};
        }
        if (done) done(a.ok, a.error, token);
    });
}

void GameBackendClient::getUserData(const std::string& playerId, const DataDone& done) {
    if (refuseLoggedOut("user data read", [&](const std::string& e) {
            if (done) done(false, e, {});
        }))
        return;
    send("user-data/get", platform::WebForm().add("player_id", playerId), [done](const Answer& a) {
        Values values;
        // A failed answer may not be an object, so the lookup is guarded and the values stay
        // empty.
        const auto data = a.body.is_object() ? a.body.find("data") : a.body.end();
        if (a.ok && data != a.body.end() && data->is_object())
            for (const auto& [key, value] : data->items())
                if (value.is_string()) values[key] = value.get<std::string>();
        if (done) done(a.ok, a.error, values);
    });
}

// A request whose answer says only whether it was done.
void GameBackendClient::sendForDone(const std::string& what, const std::string& name, const platform::WebForm& form,
                                    const Done& done) {
    if (refuseLoggedOut(what, [&](const std::string& e) {
            if (done) done(false, e);
        }))
        return;
    send(name, form, [done](const Answer& a) {
        if (done) done(a.ok, a.error);
    });
}

void GameBackendClient::updateUserData(const Values& values, bool publicPermission, const Done& done) {
    platform::WebForm form;
    // All values travel as one form field holding a JSON object, such as {"a":"1"}. They must be
    // valid UTF-8, or dump() throws.
    form.add("permission", publicPermission ? "Public" : "Private").add("data", json(values).dump());
    sendForDone("user data update", "user-data/update", form, done);
}

void GameBackendClient::getFriends(const FriendsDone& done) {
    if (refuseLoggedOut("friend list", [&](const std::string& e) {
            if (done) done(false, e, {});
        }))
        return;
    send("friends", platform::WebForm(), [done](const Answer& a) {
        std::vector<Friend> friends;
        const auto list = a.body.is_object() ? a.body.find("friends") : a.body.end();
        if (a.ok && list != a.body.end() && list->is_array())
            for (const auto& f : *list)
                if (!textOf(f, "player_id").empty())
                    friends.push_back({textOf(f, "player_id"), textOf(f, "display_name")});
        if (done) done(a.ok, a.error, friends);
    });
}

void GameBackendClient::addFriend(const std::string& playerId, const Done& done) {
    // No friend list is kept here, so a caller sees the change only by calling getFriends() again.
    sendForDone("add friend", "friends/add", platform::WebForm().add("player_id", playerId), done);
}

void GameBackendClient::removeFriend(const std::string& playerId, const Done& done) {
    sendForDone("remove friend", "friends/remove", platform::WebForm().add("player_id", playerId), done);
}

void GameBackendClient::linkAccount(const std::string& accountToken, const Done& done) {
    sendForDone("account link", "link-account", platform::WebForm().add("account_token", accountToken), done);
}

}  // namespace online
