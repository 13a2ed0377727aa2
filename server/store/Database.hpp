#pragma once
// The SQLite connection: write-ahead log, full synchronisation (a confirmed coin movement
// survives a power cut) and foreign keys on. Statements are compiled once per connection and
// kept (compiling is most of what SQLite spends on a request).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/store/Statement.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class Database {
public:
    // ReadOnly never writes the file (the write-ahead log of a running server is still read);
    // Immutable also trusts that nothing else writes it, so no lock or shared-memory file is
    // made beside it: for a copy whose log was folded in.
    enum class Access : std::uint8_t { ReadWrite, ReadOnly, Immutable };

    explicit Database(const std::filesystem::path& file, Access access = Access::ReadWrite);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The cached statement for this text; a fresh one while the cached one is still in use.
    Statement prepare(std::string_view sql);
    // For fixed statements, possibly several (schema, pragmas); not cached.
    void execute(std::string_view sql);
    // Runs work inside one IMMEDIATE transaction, or inside a savepoint when a transaction is
    // already open; an exception rolls back what work did and is rethrown.
    void transaction(const std::function<void()>& work);
    // Each commit tells how many pages the write-ahead log holds, and SQLite stops copying the
    // log back itself: whoever listens checkpoints instead.
    void onCommit(std::function<void(int logPages)> listener);
    // Copies what it can of the log back without waiting for anyone (a passive checkpoint).
    void checkpoint();
    // SQLite's own check of the file's pages and indexes, one line per problem; none when it is
    // whole. Quick skips comparing each index with its table (a linear pass, fit for a start).
    std::vector<std::string> integrityProblems(bool quick);
    bool inTransaction() const;
    std::int64_t lastInsertId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int changes() const;

private:
    struct Cached {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };
    void run(std::string_view sql) { prepare(sql).run(); }

    sqlite3* db_ = nullptr;
    std::function<void(int)> commitListener_;
    std::unordered_map<std::string, Cached> cache_;
};

}  // namespace server
