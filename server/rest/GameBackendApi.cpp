/*
 * Answers the game-backend requests by the name that follows the path prefix. login stands alone;
 * the other names are reached with a session ticket, which handle turns into the player id it
 * hands to the method for that name. Those methods read the form, let the player directory,
 * statistics, tokens or match results do the work on one shared Store, and wrap the outcome with
 * ok or refusal. A refusal travels as HTTP 200 with status False unless a code is given: 401
 * without a valid ticket, 404 for an unknown name, 429 past a rate limit.
 */
#include "server/rest/GameBackendApi.hpp"

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "server/players/MatchResults.hpp"
#include "server/store/Accounts.hpp"
#include "server/store/Store.hpp"

namespace server {

namespace {

using json = nlohmann::ordered_json;

constexpr std::string_view kTooManyNewPlayers = "Too many new players from this address. Please try again later";
constexpr std::string_view kTooManyTokens = "Too many realtime tokens from this address. Please try again later";

HttpResponse answer(const json& body, int status = 200) { return {status, body.dump()}; }

json ok(std::string_view message) { return json{{"status", "True"}, {"message", message}}; }

HttpResponse refusal(std::string_view message, int status = 200) {
    return answer(json{{"status", "False"}, {"message", message}}, status);
}

std::string bearer(const std::string& header) {
    constexpr std::string_view kPrefix = "Bearer ";
    // Gives an empty ticket for a header that does not start with exactly "Bearer ", case
    // included, and for the bare prefix with nothing after it; handle then looks up that empty
    // text like any other ticket.
    if (header.size() <= kPrefix.size() || header.compare(0, kPrefix.size(), kPrefix) != 0) return {};
    return header.substr(kPrefix.size());
}

// The player a read names, or the caller himself.
std::string namedOrCaller(const std::string& caller, const FormFields& form) {
    return form.get("player_id").empty() ? caller : form.get("player_id");
}

// The "data" field: a JSON object whose values are all strings.
std::optional<PlayerDirectory::Values> parseValues(const std::string& text) {
    // The false turns parse exceptions off: broken or empty text becomes a discarded value, which
    // is not an object, so it takes the same way out as an array or a number.
    const auto parsed = json::parse(text, nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    PlayerDirectory::Values values;
    for (const auto& [key, value] : parsed.items()) {
        // One value that is not a string refuses the lot: {"a":"1","b":2} saves neither a nor b.
        if (!value.is_string()) return std::nullopt;
        values[key] = value.get<std::string>();
    }
    return values;
}

}  // namespace

// The store is kept by reference here and must outlive this object. The rate limit lets an address
// take 300 tokens in 60 seconds.
GameBackendApi::GameBackendApi(Store& store, RealtimeEndpoint endpoint)
    : store_(store),
      players_(store),
      statistics_(store),
      tokens_(RealtimeTokens::secretOf(store)),
      tokensGiven_(store, {"realtime_token", kMaxRealtimeTokensPerAddress, kRealtimeTokenWindowSeconds}),
      endpoint_(std::move(endpoint)) {}

HttpResponse GameBackendApi::handle(const HttpRequest& request, const std::string& path, const FormFields& form) {
    // The path must already have passed owns: substr throws std::out_of_range on one shorter than
    // the prefix. "/gamebackend/friends/add" leaves "friends/add".
    const std::string_view name = std::string_view(path).substr(kPathPrefix.size());
    if (name == "login") return login(form, request.remoteAddress);
    // Names handled below this point can count on a known player. An unknown name without a ticket
    // is therefore answered 401, not 404.
    const auto player = players_.playerForTicket(bearer(request.authorization));
    if (!player) return refusal("Login required", 401);
    if (name == "realtime-token") return realtimeToken(*player, form, request.remoteAddress);
    if (name == "user-data/get") return readUserData(*player, form);
    if (name == "user-data/update") return updateUserData(*player, form);
    if (name == "friends") return friends(*player);
    if (name == "friends/add") return addFriend(*player, form);
    if (name == "friends/remove") return removeFriend(*player, form);
    if (name == "statistics/get") return readStatistics(*player, form);
    // Wins come from the results the room service recorded, never from a phone.
    if (name == "statistics/update") return refusal(PlayerStatistics::kRefusal);
    if (name == "link-account") return linkAccount(*player, form);
    return refusal("Not found", 404);
}

HttpResponse GameBackendApi::login(const FormFields& form, const std::string& address) {
    const auto& title = form.get("title_id");
    const auto& custom = form.get("custom_id");
    if (title.empty() || custom.empty()) return refusal("The title_id and custom_id fields are required");
    const bool create = form.get("create") == "true";
    // The custom id is the device's credential: never logged.
    const auto result = players_.login(title, custom, create, address);
    // Each case returns. A refusal added to the enum without a case here would fall through to the
    // std::get below, which throws because the variant holds no Login.
    if (const auto* refused = std::get_if<PlayerDirectory::LoginRefusal>(&result)) {
        switch (*refused) {
            case PlayerDirectory::LoginRefusal::Malformed: return refusal("Invalid title_id or custom_id");
            case PlayerDirectory::LoginRefusal::NoSuchPlayer: return refusal("No player with this custom id");
            case PlayerDirectory::LoginRefusal::TooManyNewPlayers: return refusal(kTooManyNewPlayers, 429);
        }
    }
    const auto& login = std::get<PlayerDirectory::Login>(result);
    json r = ok("Logged in");
    r["player_id"] = login.playerId;
    r["session_ticket"] = login.sessionTicket;
    r["newly_created"] = login.created;
    return answer(r);
}

HttpResponse GameBackendApi::realtimeToken(const std::string& player, const FormFields& form,
                                           const std::string& address) {
    // Checked before the rate limit, so a request for the wrong application uses up none of the
    // address's tokens.
    if (form.get("application") != endpoint_.application) return refusal("Unknown realtime application");
    if (!tokensGiven_.take(address)) return refusal(kTooManyTokens, 429);
    json r = ok("Token issued");
    r["token"] = tokens_.issue(player, endpoint_.application, store_.now() + RealtimeTokens::kLifetimeSeconds);
    // With port 0 the token is still issued, but the answer leaves out both realtime members
    // rather than naming a place where nothing listens.
    if (endpoint_.port != 0) {
        r["realtime_host"] = endpoint_.host;
        r["realtime_port"] = endpoint_.port;
    }
    return answer(r);
}

HttpResponse GameBackendApi::readUserData(const std::string& player, const FormFields& form) {
    const std::string owner = namedOrCaller(player, form);
    if (!players_.exists(owner)) return refusal("No such player");
    json r = ok("User data");
    r["player_id"] = owner;
    // Set before the loop so that a player with nothing to show gets an empty object instead of no
    // data member.
    r["data"] = json::object();
    for (const auto& [key, value] : players_.userData(owner, player)) r["data"][key] = value;
    return answer(r);
}

HttpResponse GameBackendApi::updateUserData(const std::string& player, const FormFields& form) {
    const auto& permission = form.get("permission");
    // Must come before the update below, which passes on just whether the text equals Public: a
    // missing or misspelt permission would otherwise count as private.
    if (permission != "Public" && permission != "Private") return refusal("The permission is Public or Private");
    const auto values = parseValues(form.get("data"));
    if (!values) return refusal("The data field must be a JSON object of texts");
    if (auto bad = players_.updateUserData(player, *values, permission == "Public")) return refusal(*bad);
    return answer(ok("User data updated"));
}

HttpResponse GameBackendApi::friends(const std::string& player) {
    json list = json::array();
    for (const auto& f : players_.friends(player))
        list.push_back(json{{"player_id", f.playerId}, {"display_name", f.displayName}});
    json r = ok("Friends");
    r["friends"] = std::move(list);
    return answer(r);
}

HttpResponse GameBackendApi::addFriend(const std::string& player, const FormFields& form) {
    // An empty player_id goes to the directory as it is; it does not stand for the caller as it
    // does in the reads.
    if (auto bad = players_.addFriend(player, form.get("player_id"))) return refusal(*bad);
    return answer(ok("Friend added"));
}

// The list is the ticket holder's own: the ticket, not a field, says whose friend goes.
HttpResponse GameBackendApi::removeFriend(const std::string& player, const FormFields& form) {
    if (auto bad = players_.removeFriend(player, form.get("player_id"))) return refusal(*bad);
    return answer(ok("Friend removed"));
}

HttpResponse GameBackendApi::readStatistics(const std::string& player, const FormFields& form) {
    const std::string owner = namedOrCaller(player, form);
    if (!players_.exists(owner)) return refusal("No such player");
    json r = ok("Statistics");
    r["player_id"] = owner;
    r["statistics"] = json{{PlayerStatistics::kWins, statistics_.of(owner).wins}};
    return answer(r);
}

// Winnings are paid to the backend account of the player a result places first: the player
// shows his account's session token, so nobody links an account that is not his.
HttpResponse GameBackendApi::linkAccount(const std::string& player, const FormFields& form) {
    const auto user = Accounts(store_).userForToken(form.get("account_token"));
    if (!user) return refusal("The account_token is not a valid session");
    MatchResults(store_).linkAccount(player, *user);
    return answer(ok("Account linked"));
}

}  // namespace server
