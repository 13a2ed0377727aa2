/*
 * Keeps the list of games in the database and checks entries before they are stored. The checks
 * are static and need no store, so a caller can run them beforehand; add runs them again and
 * answers nothing on refusal.
 */
#include "server/store/OtherGames.hpp"

#include <algorithm>

namespace server {

namespace {
bool control(char c) {
    // Plain char may be signed, and the bytes of non-ASCII UTF-8 letters would then be negative
    // and pass for control characters.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}
}  // namespace

bool OtherGames::validName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxNameBytes && std::none_of(name.begin(), name.end(), control);
}

bool OtherGames::validImageUrl(std::string_view url) {
    if (url.empty()) return true;
    if (url.size() > kMaxUrlBytes) return false;
    const bool web = url.starts_with("https://") || url.starts_with("http://");
    const auto host = url.find("://") + 3;
    return web && host < url.size() &&
           std::none_of(url.begin(), url.end(), [](char c) { return c == ' ' || control(c); });
}

std::vector<OtherGames::Game> OtherGames::list() {
    auto query = store_.db().prepare("SELECT id, name, image_url FROM other_games ORDER BY id");
    std::vector<Game> games;
    while (query.step()) games.push_back({query.integer(0), query.text(1), query.text(2)});
    return games;
}

std::optional<std::int64_t> OtherGames::add(std::string_view name, std::string_view imageUrl) {
    if (!validName(name) || !validImageUrl(imageUrl)) return std::nullopt;
    auto count = store_.db().prepare("SELECT COUNT(*) FROM other_games");
    // The thirtieth game is still accepted; the thirty-first is not.
    if (count.step() && count.integer(0) >= static_cast<std::int64_t>(kMostGames)) return std::nullopt;
    store_.db()
        .prepare("INSERT INTO other_games (name, image_url) VALUES (?, ?)")
        .bind(1, name)
        .bind(2, imageUrl)
        .run();
    return store_.db().lastInsertId();
}

bool OtherGames::remove(std::int64_t id) {
    store_.db().prepare("DELETE FROM other_games WHERE id = ?").bind(1, id).run();
    // Has to follow the delete directly, as it reports on the latest change; false means no game
    // had that id.
    return store_.db().changes() > 0;
}

}  // namespace server
