/*
 * Wraps one SQLite connection and turns failed opens, compiles and checkpoints into exceptions.
 * prepare lends out cached statements together with a pointer to their in-use flag, and
 * transaction runs its own commands through that cache. Statements point into the connection and
 * the cache, so they must not outlive the Database.
 */
#include "server/store/Database.hpp"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace server {

Database::Database(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails; it carries the message and
        // still has to be closed.
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(db_, 5000);
    execute("PRAGMA journal_mode=WAL");
    execute("PRAGMA synchronous=FULL");
    execute("PRAGMA foreign_keys=ON");
}

Database::~Database() {
    // SQLite will not close a connection that still has unfinalized statements, so the cache goes
    // first.
    for (auto& [sql, cached] : cache_) sqlite3_finalize(cached.stmt);
    sqlite3_close(db_);
}

Statement Database::prepare(std::string_view sql) {
    auto it = cache_.find(std::string(sql));
    if (it == cache_.end()) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                               nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string("prepare: ") + sqlite3_errmsg(db_));
        }
        it = cache_.emplace(std::string(sql), Cached{stmt, false}).first;
    }
    if (it->second.inUse) return Statement(db_, sql);
    // Elements of an unordered_map stay put when it rehashes, so the flag's address holds as the
    // cache grows.
    return Statement(db_, it->second.stmt, &it->second.inUse);
}

void Database::execute(std::string_view sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("sql: " + message);
    }
}

void Database::transaction(const std::function<void()>& work) {
    if (inTransaction()) {
        run("SAVEPOINT nested");
        try {
            work();
            run("RELEASE nested");
        } catch (...) {
            // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE must follow.
            // One name serves any depth, as SQLite picks the innermost.
            run("ROLLBACK TO nested");
            run("RELEASE nested");
            throw;
        }
        return;
    }
    // Takes the write lock at once, so no other connection can change what work reads before it
    // writes.
    run("BEGIN IMMEDIATE");
    try {
        work();
        run("COMMIT");
    } catch (...) {
        // A failed COMMIT may have ended the transaction already.
        if (inTransaction()) run("ROLLBACK");
        throw;
    }
}

void Database::onCommit(std::function<void(int logPages)> listener) {
    // Stored before the hook is set, since the hook calls it without checking.
    commitListener_ = std::move(listener);
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3*, const char*, int pages) {
            static_cast<Database*>(self)->commitListener_(pages);
            return SQLITE_OK;
        },
        this);
}

void Database::checkpoint() {
    // Busy: another connection (an operator's command) is checkpointing already.
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
        throw std::runtime_error(std::string("checkpoint: ") + sqlite3_errmsg(db_));
    }
}

bool Database::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

std::int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int Database::changes() const { return sqlite3_changes(db_); }

}  // namespace server
