/*
 * Wraps one SQLite statement, either prepared here and finalized at the end, or borrowed from a
 * cache and handed back reset. Callers bind parameters, counted from 1, then step through rows and
 * read columns, counted from 0. Failures in preparing, binding or stepping throw with SQLite's
 * message.
 */
#include "server/store/Statement.hpp"

#include <sqlite3.h>

#include <stdexcept>

namespace server {

namespace {
// sqlite3_errmsg describes the latest call on the connection, so this must run before any other.
[[noreturn]] void fail(sqlite3* db, const char* what) {
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}
}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
        fail(db_, "prepare");
    }
}

// The flag stays true while this object lives, marking the cached statement as taken.
Statement::Statement(sqlite3* db, sqlite3_stmt* cached, bool* inUse) : db_(db), stmt_(cached), lentFlag_(inUse) {
    *lentFlag_ = true;
}

Statement::~Statement() {
    if (lentFlag_ == nullptr) {
        sqlite3_finalize(stmt_);
        return;
    }
    // Resetting ends the running query, and clearing the bindings keeps old values from reaching
    // the next borrower; only then is the flag released.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    *lentFlag_ = false;
}

Statement& Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before step.
    if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
        fail(db_, "bind");
    }
    return *this;
}

Statement& Statement::bindNull(int index) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_, "step");
}

void Statement::run() {
    while (step()) {}
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::text(int column) const {
    // The text is fetched before its length, since fetching may convert the value and change its
    // byte count. NULL reads as an empty string; isNull tells them apart.
    const auto* bytes = sqlite3_column_text(stmt_, column);
    if (bytes == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(bytes),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

}  // namespace server
