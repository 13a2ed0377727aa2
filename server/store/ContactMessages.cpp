/*
 * Stores a player's message after checking its length and his hourly limit, and lists the messages
 * with the writer's user name beside the name he typed.
 */
#include "server/store/ContactMessages.hpp"

#include <string>

#include "server/store/RateLimit.hpp"

namespace server {

ContactMessages::Outcome ContactMessages::add(std::int64_t user, std::string_view name, std::string_view query) {
    // Lengths are bytes, not characters, so accented letters use up more; exactly 2000 bytes of
    // query still pass. A text too long is refused before the hourly limit is consulted.
    if (name.size() > kMaxNameBytes || query.size() > kMaxQueryBytes) return Outcome::TooLong;
    auto& db = store_.db();
    if (!RateLimit(store_, {"contact", kMostPerHour, 3600}).take(std::to_string(user))) return Outcome::TooMany;
    db.prepare("INSERT INTO contact_messages (user_id, name, query, created) VALUES (?, ?, ?, ?)")
        .bind(1, user)
        .bind(2, name)
        .bind(3, query)
        .bind(4, store_.now())
        .run();
    return Outcome::Stored;
}

std::vector<ContactMessages::Message> ContactMessages::list() {
    auto q = store_.db().prepare(
        "SELECT m.id, u.username, m.name, m.query, m.created FROM contact_messages m JOIN users u ON u.id = m.user_id "
        "ORDER BY m.id");
    std::vector<Message> messages;
    while (q.step()) messages.push_back({q.integer(0), q.text(1), q.text(2), q.text(3), q.integer(4)});
    return messages;
}

}  // namespace server
