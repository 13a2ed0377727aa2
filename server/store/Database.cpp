#include "server/store/Database.hpp"

#include <sqlite3.h>

#include <cctype>
#include <mutex>
#include <stdexcept>
#include <string>

namespace server {

namespace {
// A URI, so that a read-only opening can say so to SQLite; the path is escaped, so no character
// of it reads as a parameter.
std::string uriOf(const std::filesystem::path& file, Database::Access access) {
    std::string uri = "file:";
    for (const unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += static_cast<char>(c);
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    switch (access) {
        case Database::Access::ReadWrite: break;
        case Database::Access::ReadOnly: uri += "?mode=ro"; break;
        case Database::Access::Immutable: uri += "?mode=ro&immutable=1"; break;
    }
    return uri;
}

// A CHECK naming three or more values builds a throwaway table for every row it checks (the
// ledger's wallet, a withdrawal's kind and state, a payment's state), and each such table's
// page cache would first take a bulk block of 20 pages: some 80 KB got and handed back per
// statement. Pages one at a time instead. Nothing reads SQLite's memory statistics, and
// keeping them takes a process-wide lock on every allocation. Each job of the store's batch
// runs in a savepoint, whose journal copies every page the job changes: past 64 KB SQLite
// would write that copy to a temporary file (a write per page for every transfer), though it
// only ever serves to roll the job back. It stays in memory, bounded by what one transaction
// changes. Process-wide, so before SQLite starts; if something started it earlier the calls
// are refused and change nothing.
void configureSqliteOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, -1);
    });
}
}  // namespace

Database::Database(const std::filesystem::path& file, Access access) {
    configureSqliteOnce();
    const int flags = access == Access::ReadWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    if (sqlite3_open_v2(uriOf(file, access).c_str(), &db_, flags | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX, nullptr) !=
        SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(db_, 5000);
    if (access != Access::ReadWrite) return;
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

std::vector<std::string> Database::integrityProblems(bool quick) {
    std::vector<std::string> problems;
    try {
        // Not cached: it runs once.
        Statement check(db_, quick ? "PRAGMA quick_check" : "PRAGMA integrity_check");
        while (check.step()) {
            auto line = check.text(0);
            if (line != "ok") problems.push_back(std::move(line));
        }
    } catch (const std::exception& error) {
        // Some damage stops the check itself (a page it cannot read): that is a finding too.
        problems.emplace_back(error.what());
    }
    return problems;
}

bool Database::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

std::int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int Database::changes() const { return sqlite3_changes(db_); }

}  // namespace server
