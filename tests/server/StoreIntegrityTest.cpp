// The store checks its own file: a damaged page anywhere (not only in the ledger) keeps the
// server from starting and is what the operator's `check` reports; `check` reads a data
// folder as it lies, so a backup can be audited in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BackendFixture.hpp"
#include "ProgramRun.hpp"
#include "server/store/OtherGames.hpp"
#include "server/store/Store.hpp"

namespace fs = std::filesystem;

namespace {

class StoreIntegrityTest : public testing_support::BackendFixture {
protected:
    // A folder holding a player with coins and a few games the menu lists, its server stopped
    // (the write-ahead log folded into the file, as in a backup).
    void storeWithData() {
        newPlayer("mia");
        credit("mia", "40");
        {
            server::Store store(operatorOptions());
            for (int i = 0; i < 20; ++i)
                ASSERT_TRUE(server::OtherGames(store).add("Game " + std::to_string(i), "").has_value());
        }
        stopService();
    }
    fs::path file() const { return dataDir() / server::Store::kFileName; }
    // Overwrites the first page of the table's tree, which lies outside the ledger's.
    void damageTable(const std::string& table) {
        std::int64_t page = 0, pageSize = 0;
        {
            server::Store store(operatorOptions());
            auto root = store.db().prepare("SELECT rootpage FROM sqlite_schema WHERE type = 'table' AND name = ?");
            root.bind(1, table);
            ASSERT_TRUE(root.step());
            page = root.integer(0);
            auto size = store.db().prepare("PRAGMA page_size");
            ASSERT_TRUE(size.step());
            pageSize = size.integer(0);
        }
        ASSERT_GT(page, 1);
        std::fstream out(file(), std::ios::in | std::ios::out | std::ios::binary);
        out.seekp((page - 1) * pageSize);
        const std::string garbage(static_cast<std::size_t>(pageSize), '\x5a');
        out.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    std::string contentOf(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Every entry of the folder with its size and time of change.
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> listing() const {
        std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> entries;
        for (const auto& entry : fs::recursive_directory_iterator(dataDir()))
            entries[entry.path().string()] = {entry.is_regular_file() ? entry.file_size() : 0, entry.last_write_time()};
        return entries;
    }
    testing_support::ProgramRun program(const std::string& arguments) {
        // A server that wrongly served would run on: the bound ends it.
        return testing_support::runProgram("timeout 30 " + std::string(PEBBLE_SERVER_PROGRAM) + " --data-dir '" +
                                           dataDir().string() + "' " + arguments);
    }
};

TEST_F(StoreIntegrityTest, ADamagedPageOutsideTheLedgerKeepsTheServerFromStartingAndCheckReportsIt) {
    storeWithData();
    damageTable("other_games");
    const auto damaged = contentOf(file());

    EXPECT_THROW(server::Store store(operatorOptions()), std::runtime_error);
    const auto start = program("--http-port 0 --realtime-port 0");
    EXPECT_EQ(start.status, 1) << start.output;
    EXPECT_NE(start.output.find("is damaged"), std::string::npos) << start.output;
    EXPECT_NE(start.output.find("Restore it from a backup"), std::string::npos) << start.output;
    EXPECT_EQ(start.output.find("serving http"), std::string::npos) << start.output;
    EXPECT_EQ(contentOf(file()), damaged) << "a refused start writes nothing";

    // The balances still agree with the ledger: only the page check finds the damage.
    const auto audit = program("check");
    EXPECT_EQ(audit.status, 1) << audit.output;
    EXPECT_NE(audit.output.find("damaged: "), std::string::npos) << audit.output;
    EXPECT_NE(audit.output.find("every balance equals its ledger"), std::string::npos) << audit.output;
}

TEST_F(StoreIntegrityTest, CheckAuditsAReadOnlyFolderInPlaceAndWritesNothingBesideIt) {
    storeWithData();
    fs::permissions(dataDir(), fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    fs::permissions(file(), fs::perms::owner_read, fs::perm_options::replace);
    const auto before = listing();

    const auto audit = program("check");
    EXPECT_EQ(audit.status, 0) << audit.output;
    EXPECT_NE(audit.output.find("the file is whole"), std::string::npos) << audit.output;
    EXPECT_NE(audit.output.find("every balance equals its ledger"), std::string::npos) << audit.output;
    EXPECT_EQ(listing(), before);
    fs::permissions(dataDir(), fs::perms::owner_all, fs::perm_options::replace);
}

TEST_F(StoreIntegrityTest, CheckOfAFolderWithoutAStoreSaysSoAndMakesNone) {
    const auto empty = dataDir() / "empty";
    fs::create_directories(empty);
    const auto audit =
        testing_support::runProgram(std::string(PEBBLE_SERVER_PROGRAM) + " check --data-dir '" + empty.string() + "'");
    EXPECT_EQ(audit.status, 1) << audit.output;
    EXPECT_NE(audit.output.find("no store at"), std::string::npos) << audit.output;
    EXPECT_TRUE(fs::is_empty(empty));
}

}  // namespace
