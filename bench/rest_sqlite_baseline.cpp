// rest_sqlite_baseline: the durable SQLite work of one entry fee with nothing around it (no HTTP,
// no parsing, no logging), so rest_bench can tell how much of a fee's cost is the disk itself.
#include <sqlite3.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr long kDefaultIterations = 5000;
// At 1000 coins a fee this covers 1,000,000,000 fees, far above the 10,000,000 iterations allowed,
// so the balance check in the loop never turns a fee down for lack of coins.
constexpr long long kStartCoins = 1'000'000'000'000LL;
constexpr long long kFee = 1000;

// Ends the process with status 1, so callers need no error path of their own. The null check is
// for sqlite3_open, which leaves no handle when it cannot allocate one.
[[noreturn]] void fail(sqlite3* db, const char* what) {
    std::fprintf(stderr, "rest_sqlite_baseline: %s: %s\n", what, db ? sqlite3_errmsg(db) : "no database");
    std::exit(1);
}

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(db, sql);
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) fail(db, sql);
    return statement;
}

// For statements that return no rows: a row counts as a failure here. The reset makes the
// statement ready to be bound and run again on the next pass.
void stepDone(sqlite3* db, sqlite3_stmt* statement, const char* what) {
    if (sqlite3_step(statement) != SQLITE_DONE) fail(db, what);
    sqlite3_reset(statement);
}

long iterationsFrom(int argc, char** argv) {
    if (argc < 2) return kDefaultIterations;
    char* end = nullptr;
    const long n = std::strtol(argv[1], &end, 10);
    // Text such as "12x" leaves end on the x. An empty argument parses as 0 and an overflowing one
    // as the largest or smallest long, so the range check catches both.
    if (*end != '\0' || n <= 0 || n > 10'000'000) {
        std::fprintf(stderr, "usage: rest_sqlite_baseline [ITERATIONS]  (1 to 10000000, default %ld)\n",
                     kDefaultIterations);
        std::exit(2);
    }
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    const long iterations = iterationsFrom(argc, argv);
    // The process id keeps runs going on at the same time in separate directories.
    const auto dir = std::filesystem::temp_directory_path() / ("rest-sqlite-baseline-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = (dir / "bench.sqlite").string();

    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) fail(db, "open");
    exec(db, "PRAGMA journal_mode=WAL");
    // In WAL mode, FULL syncs the log at every commit; NORMAL would leave that sync out, and with
    // it the cost being measured.
    exec(db, "PRAGMA synchronous=FULL");
    exec(db, "CREATE TABLE users (id INTEGER PRIMARY KEY, coins INTEGER NOT NULL)");
    exec(db,
         "CREATE TABLE ledger (id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, wallet TEXT NOT NULL, "
         "delta INTEGER NOT NULL, kind TEXT NOT NULL, table_id TEXT, settles INTEGER, reason TEXT, "
         "created INTEGER NOT NULL)");
    exec(db, ("INSERT INTO users (id, coins) VALUES (1, " + std::to_string(kStartCoins) + ")").c_str());

    // Preparing compiles against the schema, so the tables must exist by now. IMMEDIATE takes the
    // write lock before the balance is read, not at the first write.
    sqlite3_stmt* begin = prepare(db, "BEGIN IMMEDIATE");
    sqlite3_stmt* balance = prepare(db, "SELECT coins FROM users WHERE id = ?");
    sqlite3_stmt* update = prepare(db, "UPDATE users SET coins = coins + ? WHERE id = ?");
    sqlite3_stmt* insert =
        prepare(db,
                "INSERT INTO ledger (user_id, wallet, delta, kind, table_id, settles, reason, created) "
                "VALUES (?, 'coins', ?, 'fee', '1', NULL, '', ?)");
    sqlite3_stmt* commit = prepare(db, "COMMIT");

    const auto start = std::chrono::steady_clock::now();
    long done = 0;
    // Each transaction's time, for the disk's own tail beside the server's.
    std::vector<double> millis;
    // Reserved up front so that no reallocation falls inside the timed loop.
    millis.reserve(static_cast<std::size_t>(iterations));
    for (long i = 0; i < iterations; ++i) {
        const auto begun = std::chrono::steady_clock::now();
        stepDone(db, begin, "begin");
        sqlite3_bind_int64(balance, 1, 1);
        if (sqlite3_step(balance) != SQLITE_ROW) fail(db, "balance");
        const long long coins = sqlite3_column_int64(balance, 0);
        // The column is read before this reset ends the row. Without the reset, the next pass
        // could not bind the statement again.
        sqlite3_reset(balance);
        if (coins - kFee >= 0) {
            sqlite3_bind_int64(insert, 1, 1);
            sqlite3_bind_int64(insert, 2, -kFee);
            sqlite3_bind_int64(insert, 3, 1'800'000'000 + i);
            stepDone(db, insert, "insert");
            sqlite3_bind_int64(update, 1, -kFee);
            sqlite3_bind_int64(update, 2, 1);
            stepDone(db, update, "update");
            ++done;
        }
        stepDone(db, commit, "commit");
        millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // sqlite3_close refuses a connection that still has unfinalized statements, so they go first,
    // and the files are removed only after the close.
    for (sqlite3_stmt* s : {begin, balance, update, insert, commit}) sqlite3_finalize(s);
    sqlite3_close(db);
    std::filesystem::remove_all(dir);

    std::printf("bare sqlite fee transactions: %ld in %.3f s\n", done, seconds);
    std::printf("transactions/s: %.1f\n", seconds > 0 ? static_cast<double>(done) / seconds : 0.0);
    std::sort(millis.begin(), millis.end());
    if (!millis.empty()) {
        // With 5000 samples the index is 4950, leaving 49 slower ones above it.
        std::printf("p99 ms: %.3f\n", millis[millis.size() * 99 / 100]);
        // The disk's worst syncs: every fee waiting on a commit waits for one of these.
        std::printf("p99.9 ms: %.3f   worst ms: %.3f\n", millis[millis.size() * 999 / 1000], millis.back());
    }
    return done == iterations ? 0 : 1;
}
