/*
 * Keeps one rate_events row per place taken and counts the rows still inside the window.
 */
#include "server/store/RateLimit.hpp"

#include "server/store/Store.hpp"

namespace server {

void RateLimit::forgetExpired() {
    store_.db()
        .prepare("DELETE FROM rate_events WHERE kind = ? AND at <= ?")
        .bind(1, rule_.kind)
        .bind(2, store_.now() - rule_.windowSeconds)
        .run();
}

bool RateLimit::full(std::string_view key) {
    auto recent = store_.db().prepare("SELECT COUNT(*) FROM rate_events WHERE kind = ? AND key = ? AND at > ?");
    // With most at 3 and a window of 60 seconds, rows at 10, 30 and 50 fill the key until second
    // 70, when the one at 10 drops out.
    recent.bind(1, rule_.kind).bind(2, key).bind(3, store_.now() - rule_.windowSeconds);
    recent.step();
    return recent.integer(0) >= rule_.most;
}

std::optional<std::int64_t> RateLimit::take(std::string_view key) {
    std::optional<std::int64_t> place;
    // Counting and inserting share a transaction, since the count decides whether the row may be
    // added.
    store_.db().transaction([&] {
        forgetExpired();
        if (full(key)) return;
        store_.db()
            .prepare("INSERT INTO rate_events (kind, key, at) VALUES (?, ?, ?)")
            .bind(1, rule_.kind)
            .bind(2, key)
            .bind(3, store_.now())
            .run();
        place = store_.db().lastInsertId();
    });
    return place;
}

void RateLimit::giveBack(std::int64_t place) {
    store_.db().prepare("DELETE FROM rate_events WHERE id = ?").bind(1, place).run();
}

}  // namespace server
