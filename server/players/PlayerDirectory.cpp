/*
 * Keeps the game's players, their login sessions, their user data and their friend lists in the
 * store's tables. A login finds or makes the player and writes a session row in one transaction;
 * playerForTicket later turns the ticket it gave out back into the player id. Reading user data
 * lays the computed win entries over the stored rows, and updates refuse those same keys, so both
 * sides lean on PlayerStatistics for the list of them. Work that counts rows before inserting runs
 * inside a transaction, and a refusal comes back as a value, not an exception.
 */
#include "server/players/PlayerDirectory.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "server/players/PlayerStatistics.hpp"
#include "server/store/Secrets.hpp"
#include "server/store/Store.hpp"

namespace server {

namespace {

// Shared by newPlayerId and validPlayerId, so a freshly made id passes the check; changing it
// would make exists() refuse the ids already stored.
constexpr std::size_t kPlayerIdDigits = 16;
constexpr std::size_t kMaxTitleBytes = 32;
constexpr std::size_t kMaxCustomIdBytes = 100;

// Bytes from 0x80 up pass, so UTF-8 text is accepted, though not checked for being well formed.
// The cast matters where char is signed: 0xC3 would be negative there and fail the comparison with
// 0x20.
bool printable(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte != 0x7f;
    });
}

bool boundedPrintable(std::string_view text, std::size_t maxBytes) {
    return !text.empty() && text.size() <= maxBytes && printable(text);
}

}  // namespace

// Capitals only, as newPlayerId makes them: the same sixteen digits with a small 'a' among them
// are refused.
bool PlayerDirectory::validPlayerId(std::string_view id) {
    return id.size() == kPlayerIdDigits &&
           std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

bool PlayerDirectory::validKey(std::string_view key) { return boundedPrintable(key, kMaxKeyBytes); }

std::string PlayerDirectory::newPlayerId() {
    // 64 random bits: the id is public (it is the nickname in rooms), so it needs only be unique.
    for (;;) {
        // Runs inside login's transaction, so the id found free here is inserted before that
        // transaction ends. A taken id simply sends the loop round for another token.
        std::string id = Secrets::randomToken().substr(0, kPlayerIdDigits);
        std::transform(id.begin(), id.end(), id.begin(),
                       [](char c) { return c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c; });
        if (!exists(id)) return id;
    }
}

std::variant<PlayerDirectory::Login, PlayerDirectory::LoginRefusal> PlayerDirectory::login(std::string_view titleId,
                                                                                           std::string_view customId,
                                                                                           bool create,
                                                                                           std::string_view address) {
    // Both limits count bytes and both texts must be non-empty; bad input is turned away before
    // any hashing or database work.
    if (!boundedPrintable(titleId, kMaxTitleBytes) || !boundedPrintable(customId, kMaxCustomIdBytes))
        return LoginRefusal::Malformed;
    auto& db = store_.db();
    const std::string customHash = Secrets::digest(customId);
    Login result;
    std::optional<LoginRefusal> refusal;
    // A return inside the lambda leaves only the lambda, so a refusal is carried out in the
    // variable above and read afterwards. Both refusals return before either insert, so no player
    // and no session is left behind.
    db.transaction([&] {
        auto query = db.prepare("SELECT id FROM game_players WHERE title_id = ? AND custom_id_hash = ?");
        query.bind(1, titleId).bind(2, customHash);
        if (query.step()) {
            result.playerId = query.text(0);
        } else {
            // Asked before the quota is touched, so a login that may not create a player does not
            // use up a place of its address.
            if (!create) {
                refusal = LoginRefusal::NoSuchPlayer;
                return;
            }
            // Only a player made counts: a device logging in again with its id makes none.
            if (!newPlayers_.take(address)) {
                refusal = LoginRefusal::TooManyNewPlayers;
                return;
            }
            result.playerId = newPlayerId();
            result.created = true;
            db.prepare("INSERT INTO game_players (id, title_id, custom_id_hash, created) VALUES (?, ?, ?, ?)")
                .bind(1, result.playerId)
                .bind(2, titleId)
                .bind(3, customHash)
                .bind(4, store_.now())
                .run();
        }
        // Found and newly made players both come here, so each accepted login adds its own session
        // row. Older rows of the player stay, and his earlier tickets keep working until they
        // expire.
        result.sessionTicket = Secrets::randomToken();
        db.prepare("INSERT INTO game_sessions (ticket_hash, player_id, created) VALUES (?, ?, ?)")
            .bind(1, Secrets::digest(result.sessionTicket))
            .bind(2, result.playerId)
            .bind(3, store_.now())
            .run();
    });
    if (refusal == LoginRefusal::TooManyNewPlayers)
        spdlog::debug("players: a new player from {} refused: too many from there", address);
    // The refusal must be looked at first: result is then unfilled, and returning it would pass
    // for a login with an empty player id.
    if (refusal) return *refusal;
    if (result.created) spdlog::info("players: new player {}", result.playerId);
    return result;
}

std::optional<std::string> PlayerDirectory::playerForTicket(std::string_view ticket) {
    if (ticket.empty()) return std::nullopt;
    // A ticket made at second 1000 is good while the clock is below 87400; at 87400 the bound is
    // exactly 1000 and the strict comparison drops it.
    auto query = store_.db().prepare("SELECT player_id FROM game_sessions WHERE ticket_hash = ? AND created > ?");
    query.bind(1, Secrets::digest(ticket)).bind(2, store_.now() - kSessionSeconds);
    if (!query.step()) return std::nullopt;
    return query.text(0);
}

bool PlayerDirectory::exists(std::string_view playerId) {
    // A malformed id is answered without a query, which also lets callers pass raw client text.
    if (!validPlayerId(playerId)) return false;
    auto query = store_.db().prepare("SELECT 1 FROM game_players WHERE id = ?");
    query.bind(1, playerId);
    return query.step();
}

PlayerDirectory::Values PlayerDirectory::userData(std::string_view owner, std::string_view reader) {
    auto query =
        store_.db().prepare("SELECT key, value FROM player_data WHERE player_id = ? AND (public = 1 OR ? = 1)");
    // The second value is 1 when the reader owns the data, which makes the condition true for
    // private rows as well; for another reader it is 0 and only public rows remain.
    query.bind(1, owner).bind(2, std::int64_t{owner == reader ? 1 : 0});
    Values values;
    while (query.step()) values[query.text(0)] = query.text(1);
    // Comes after the stored rows so that it overwrites them: a row that happens to lie in the
    // table under one of the win keys loses to the recorded figure.
    for (auto& [key, value] : PlayerStatistics::entries(PlayerStatistics(store_).of(owner)))
        values.insert_or_assign(key, std::move(value));
    return values;
}

std::optional<std::string> PlayerDirectory::updateUserData(std::string_view player, const Values& values,
                                                           bool isPublic) {
    if (values.empty()) return "No data to update";
    // The whole map is checked before the transaction starts, so one bad key or value means none
    // of the update is stored.
    for (const auto& [key, value] : values) {
        if (!validKey(key)) return "A key must be 1 to 64 printable characters";
        if (PlayerStatistics::keptByTheServer(key)) return std::string(PlayerStatistics::kRefusal);
        if (value.size() > kMaxValueBytes) return "A value is longer than 4096 bytes";
    }
    auto& db = store_.db();
    std::optional<std::string> refusal;
    db.transaction([&] {
        // Works out the size the list would have afterwards: the stored rows plus the keys not yet
        // known. With 98 stored and five sent, three of them known, it comes to 100 and passes;
        // with only two known it is 101 and the whole update is refused.
        std::size_t entries = 0;
        auto count = db.prepare("SELECT COUNT(*) FROM player_data WHERE player_id = ?");
        count.bind(1, player);
        if (count.step()) entries = static_cast<std::size_t>(count.integer(0));
        for (const auto& [key, value] : values) {
            auto known = db.prepare("SELECT 1 FROM player_data WHERE player_id = ? AND key = ?");
            known.bind(1, player).bind(2, key);
            if (!known.step()) ++entries;
        }
        if (entries > kMaxEntries) {
            refusal = "A player keeps at most 100 entries";
            return;
        }
        for (const auto& [key, value] : values) {
            // Updating a known key replaces its visibility too: an entry once private becomes
            // public when it is sent again with isPublic set.
            db.prepare(
                  "INSERT INTO player_data (player_id, key, value, public) VALUES (?, ?, ?, ?) "
                  "ON CONFLICT (player_id, key) DO UPDATE SET value = excluded.value, public = excluded.public")
                .bind(1, player)
                .bind(2, key)
                .bind(3, value)
                .bind(4, std::int64_t{isPublic ? 1 : 0})
                .run();
        }
    });
    return refusal;
}

std::vector<PlayerDirectory::Friend> PlayerDirectory::friends(std::string_view player) {
    // The conditions on the name stand in the join and not in WHERE, so a friend with no name, or
    // a private one, stays in the list with an empty name. The friend id settles the order of
    // friendships made in the same second.
    auto query = store_.db().prepare(
        "SELECT f.friend_id, COALESCE(d.value, '') FROM player_friends f "
        "LEFT JOIN player_data d ON d.player_id = f.friend_id AND d.key = 'PlayerName' AND d.public = 1 "
        "WHERE f.player_id = ? ORDER BY f.created, f.friend_id");
    query.bind(1, player);
    std::vector<Friend> out;
    while (query.step()) out.push_back({query.text(0), query.text(1)});
    return out;
}

// Friendship runs one way: only the player's own row is written. The exists() check covers
// malformed ids as well as unknown ones.
std::optional<std::string> PlayerDirectory::addFriend(std::string_view player, std::string_view friendId) {
    if (!exists(friendId)) return "No such player";
    if (friendId == player) return "A player cannot be his own friend";
    auto& db = store_.db();
    std::optional<std::string> refusal;
    db.transaction([&] {
        auto known = db.prepare("SELECT 1 FROM player_friends WHERE player_id = ? AND friend_id = ?");
        known.bind(1, player).bind(2, friendId);
        // Looked up before the count, so a player whose list is full still hears that someone is
        // already his friend.
        if (known.step()) {
            refusal = "Already friends";
            return;
        }
        auto count = db.prepare("SELECT COUNT(*) FROM player_friends WHERE player_id = ?");
        count.bind(1, player);
        // With 499 friends the next one is taken and makes 500; from 500 on each new one is
        // refused.
        if (count.step() && count.integer(0) >= static_cast<std::int64_t>(kMaxFriends)) {
            refusal = "A player has at most 500 friends";
            return;
        }
        db.prepare("INSERT INTO player_friends (player_id, friend_id, created) VALUES (?, ?, ?)")
            .bind(1, player)
            .bind(2, friendId)
            .bind(3, store_.now())
            .run();
    });
    return refusal;
}

std::optional<std::string> PlayerDirectory::removeFriend(std::string_view player, std::string_view friendId) {
    // Only the form of the id is checked, not whether the player exists: the delete itself shows
    // whether there was such a friend.
    if (!validPlayerId(friendId)) return "No such player";
    auto& db = store_.db();
    db.prepare("DELETE FROM player_friends WHERE player_id = ? AND friend_id = ?")
        .bind(1, player)
        .bind(2, friendId)
        .run();
    // Reads how many rows the delete above removed, so no other statement may come between the
    // two.
    if (db.changes() == 0) return "Not a friend";
    return std::nullopt;
}

}  // namespace server
