#include "server/store/Notifications.hpp"

namespace server {

std::int64_t Notifications::add(std::string_view title, std::string_view message) {
    store_.db()
        .prepare("INSERT INTO notifications (title, message, created) VALUES (?, ?, ?)")
        .bind(1, title).bind(2, message).bind(3, store_.now())
        .run();
    return store_.db().lastInsertId();
}

std::int64_t Notifications::count() {
    auto query = store_.db().prepare("SELECT COUNT(*) FROM notifications");
    query.step();
    return query.integer(0);
}

}  // namespace server
