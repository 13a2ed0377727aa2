#pragma once
// The SQLite connection: write-ahead log, full synchronisation (a confirmed coin movement
// survives a power cut) and foreign keys on.
#include <filesystem>
#include <functional>
#include <string_view>

#include "server/store/Statement.hpp"

struct sqlite3;

namespace server {

class Database {
public:
    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Statement prepare(std::string_view sql) { return Statement(db_, sql); }
    // For fixed statements without parameters (schema, pragmas).
    void execute(std::string_view sql);
    // Runs work inside one IMMEDIATE transaction; an exception rolls it back and is rethrown.
    void transaction(const std::function<void()>& work);
    std::int64_t lastInsertId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int changes() const;

private:
    sqlite3* db_ = nullptr;
};

}  // namespace server
