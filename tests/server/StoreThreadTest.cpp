/*
 * Checks how a store thread groups posted jobs into transactions and when it tells each job
 * whether its writes are durable. A job is a pair of functions, the work and a callback taking the
 * result. The tests write through one connection and count rows through a second, which sees only
 * committed data.
 */
#include "server/store/StoreThread.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/store/Database.hpp"

namespace {

class StoreThreadTest : public ::testing::Test {
protected:
    // Runs after the members are initialised, so the table exists before a test starts its thread.
    StoreThreadTest() { db_.execute("CREATE TABLE rows (n INTEGER NOT NULL)"); }
    ~StoreThreadTest() override { std::filesystem::remove_all(dir_); }

    // What another connection sees: only what was committed.
    std::int64_t committedRows() {
        server::Database other(file());
        auto query = other.prepare("SELECT COUNT(*) FROM rows");
        query.step();
        return query.integer(0);
    }
    std::filesystem::path file() const { return dir_ / "store.sqlite3"; }

    static std::filesystem::path freshDir() {
        auto dir = std::filesystem::temp_directory_path() / ("pebble-store-thread-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return dir;
    }

    // Must stay above db_, because members are initialised in order of declaration and file()
    // reads dir_.
    std::filesystem::path dir_ = freshDir();
    server::Database db_{file()};
};

TEST_F(StoreThreadTest, EachJobHearsOfItsWritesOnlyOnceTheyAreCommittedAndAFailingJobTakesBackOnlyItsOwn) {
    // Jobs 3, 13, 23 and 33 fail, so 4 of the 40 rows are taken back and 36 remain.
    constexpr int kJobs = 40;
    std::vector<std::promise<std::pair<bool, std::int64_t>>> heard(kJobs);
    {
        server::StoreThread thread(db_);
        for (int i = 0; i < kJobs; ++i) {
            thread.post({[this, i] {
                             db_.prepare("INSERT INTO rows (n) VALUES (?)").bind(1, i).run();
                             // Thrown after the insert, so there is a write to undo.
                             if (i % 10 == 3) throw std::runtime_error("refused");
                         },
                         [this, i, &heard](bool durable) {
                             // What this job wrote must already be visible to another connection.
                             server::Database other(file());
                             auto mine = other.prepare("SELECT COUNT(*) FROM rows WHERE n = ?");
                             mine.bind(1, i).step();
                             heard[static_cast<std::size_t>(i)].set_value({durable, mine.integer(0)});
                         }});
        }
    }
    for (int i = 0; i < kJobs; ++i) {
        // get() waits until the callback has run, and would wait for ever if a job were never
        // answered.
        const auto [durable, visible] = heard[static_cast<std::size_t>(i)].get_future().get();
        const bool fails = i % 10 == 3;
        EXPECT_EQ(durable, !fails) << i;
        EXPECT_EQ(visible, fails ? 0 : 1) << i;
    }
    EXPECT_EQ(committedRows(), kJobs - kJobs / 10);
}

TEST_F(StoreThreadTest, WhenSqliteDropsTheWholeTransactionNoJobOfTheBatchIsDurable) {
    std::promise<void> allPosted;
    std::vector<std::promise<bool>> heard(3);
    {
        server::StoreThread thread(db_);
        // Holds the thread until the three below are queued, so they form one batch; they are
        // posted only once it runs, or the thread could take some of them into its batch.
        std::promise<void> holding;
        // Signals that it is running and then blocks, which keeps the thread busy while the next
        // three are queued.
        thread.post({[&allPosted, &holding] {
                         holding.set_value();
                         allPosted.get_future().wait();
                     },
                     [](bool) {}});
        holding.get_future().wait();
        const auto insert = [this] { db_.prepare("INSERT INTO rows (n) VALUES (1)").run(); };
        // What SQLite does itself on a full disk or an I/O error.
        const auto dropEverything = [this] { db_.execute("ROLLBACK"); };
        for (std::size_t i = 0; i < heard.size(); ++i) {
            // Both lambdas are wrapped because the two branches need a common type.
            thread.post({i == 1 ? std::function<void()>(dropEverything) : std::function<void()>(insert),
                         [&heard, i](bool durable) { heard[i].set_value(durable); }});
        }
        allPosted.set_value();
    }
    for (auto& promise : heard) EXPECT_FALSE(promise.get_future().get());
    EXPECT_EQ(committedRows(), 0) << "the job after the loss did not run on its own";
}

}  // namespace
