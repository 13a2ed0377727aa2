#pragma once
// One prepared SQLite statement. Values only ever reach SQL through bind(), never by
// splicing text into the query. A statement lent from its connection's cache is reset and
// handed back when this ends; one of its own is finalised.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    // Lends a cached statement; *inUse stays true until this ends.
    Statement(sqlite3* db, sqlite3_stmt* cached, bool* inUse);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are numbered from 1, as in SQLite; bind() returns *this for chaining.
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, std::string_view value);
    Statement& bindNull(int index);

    // Steps once: true while a row is available.
    bool step();
    // Runs a statement that returns no rows.
    void run();

    std::int64_t integer(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    bool* lentFlag_ = nullptr;
};

}  // namespace server
