#include "server/store/NotificationOutbox.hpp"

#include <spdlog/spdlog.h>

namespace server {

// Two deletes, each along an index of its own, so a send never walks the whole outbox.
void NotificationOutbox::sweep() {
    const auto now = store_.now();
    store_.db().prepare("DELETE FROM outbox WHERE expires IS NOT NULL AND expires <= ?").bind(1, now).run();
    store_.db().prepare("DELETE FROM outbox WHERE expires IS NULL AND created <= ?").bind(1, now - kKeptSeconds).run();
}

void NotificationOutbox::send(std::int64_t user, std::string_view text, std::int64_t expires) {
    sweep();
    auto& db = store_.db();
    auto insert = db.prepare(
        "INSERT INTO outbox (user_id, address, text, created, expires) "
        "SELECT id, CASE WHEN mobile != '' THEN mobile ELSE email END, ?, ?, ? FROM users WHERE id = ?");
    insert.bind(1, text).bind(2, store_.now());
    if (expires == 0)
        insert.bindNull(3);
    else
        insert.bind(3, expires);
    insert.bind(4, user).run();
    // Neither the text (it may hold a code) nor the address reaches the log.
    spdlog::debug("outbox: a message for user {} is queued", user);
}

std::vector<NotificationOutbox::Message> NotificationOutbox::list() {
    sweep();
    auto query = store_.db().prepare(
        "SELECT o.id, u.username, o.address, o.text, o.created FROM outbox o JOIN users u ON u.id = o.user_id "
        "ORDER BY o.id");
    std::vector<Message> messages;
    while (query.step())
        messages.push_back({query.integer(0), query.text(1), query.text(2), query.text(3), query.integer(4)});
    return messages;
}

}  // namespace server
