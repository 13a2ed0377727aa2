/*
 * Reads and writes the avatar and profile columns through prepared statements on the shared store.
 * The lookups turn rows into Avatar values with one helper, and a choice of avatar goes through
 * the same lookup before the user's row is changed.
 */
#include "server/store/Profiles.hpp"

namespace server {

namespace {
// Columns are read by position, so each query here must select id, name and image_path in this
// order.
Profiles::Avatar avatarOfRow(const Statement& row) { return {row.integer(0), row.text(1), row.text(2)}; }
}  // namespace

std::vector<Profiles::Avatar> Profiles::avatars() {
    std::vector<Avatar> list;
    auto query = store_.db().prepare("SELECT id, name, image_path FROM avatars ORDER BY id");
    while (query.step()) list.push_back(avatarOfRow(query));
    return list;
}

std::optional<Profiles::Avatar> Profiles::avatar(std::int64_t id) {
    auto query = store_.db().prepare("SELECT id, name, image_path FROM avatars WHERE id = ?");
    query.bind(1, id);
    if (!query.step()) return std::nullopt;
    return avatarOfRow(query);
}

// The inner join gives no row when avatar_id matches no avatar, as with the column's default of
// -1.
std::optional<Profiles::Avatar> Profiles::avatarOf(std::int64_t user) {
    auto query = store_.db().prepare(
        "SELECT a.id, a.name, a.image_path FROM users u JOIN avatars a ON a.id = u.avatar_id WHERE u.id = ?");
    query.bind(1, user);
    if (!query.step()) return std::nullopt;
    return avatarOfRow(query);
}

// The gender is bound twice, once for the CASE test and once for the new value.
void Profiles::update(std::int64_t user, std::string_view displayName, std::string_view gender) {
    store_.db()
        .prepare("UPDATE users SET display_name = ?, gender = CASE WHEN ? = '' THEN gender ELSE ? END WHERE id = ?")
        .bind(1, displayName)
        .bind(2, gender)
        .bind(3, gender)
        .bind(4, user)
        .run();
}

bool Profiles::chooseAvatar(std::int64_t user, std::int64_t avatarId) {
    if (!avatar(avatarId)) return false;
    store_.db().prepare("UPDATE users SET avatar_id = ? WHERE id = ?").bind(1, avatarId).bind(2, user).run();
    return true;
}

}  // namespace server
