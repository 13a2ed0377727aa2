/*
 * Stores notifications per player after checking length and rate, and clears out old ones as new
 * ones arrive. There is no separate clean-up, so expired rows stay until the next accepted add.
 */
#include "server/store/Notifications.hpp"

namespace server {

Notifications::Outcome Notifications::add(std::int64_t user, std::string_view title, std::string_view message) {
    // Sizes are in bytes, not characters; a title of exactly 100 bytes still passes.
    if (title.size() > kMaxTitleBytes || message.size() > kMaxMessageBytes) return Outcome::TooLong;
    auto& db = store_.db();
    const auto now = store_.now();
    auto recent = db.prepare("SELECT COUNT(*) FROM notifications WHERE user_id = ? AND created > ?");
    // A sliding minute: after five within 60 seconds the sixth is refused, and refused ones are
    // not stored, so they do not prolong the wait.
    recent.bind(1, user).bind(2, now - 60);
    recent.step();
    if (recent.integer(0) >= kMaxPerMinute) return Outcome::TooMany;
    // Covers the rows of all players, not just this one.
    db.prepare("DELETE FROM notifications WHERE created <= ?").bind(1, now - kKeptSeconds).run();
    db.prepare("INSERT INTO notifications (title, message, created, user_id) VALUES (?, ?, ?, ?)")
        .bind(1, title)
        .bind(2, message)
        .bind(3, now)
        .bind(4, user)
        .run();
    return Outcome::Stored;
}

std::int64_t Notifications::count() {
    auto query = store_.db().prepare("SELECT COUNT(*) FROM notifications");
    query.step();
    return query.integer(0);
}

}  // namespace server
