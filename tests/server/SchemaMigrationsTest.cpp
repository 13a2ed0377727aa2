#include "server/store/SchemaMigrations.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "server/store/Ledger.hpp"

#include <unistd.h>
#include <filesystem>

#include "server/store/Store.hpp"
#include "server/store/TablePlans.hpp"

namespace {

TEST(SchemaMigrationsTest, AnOlderFileIsUpgradedAndKeepsItsRows) {
    const auto dir = std::filesystem::temp_directory_path() / ("pebble-migrate-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        server::Database db(dir / server::Store::kFileName);
        server::SchemaMigrations::apply(db, 1);
        EXPECT_EQ(server::SchemaMigrations::currentVersion(db), 1);
        db.prepare("INSERT INTO tables (betting_type, betting_value, winning_amount) VALUES (2, 700, 1260)").run();
        server::SchemaMigrations::apply(db, 3);
        db.execute(
            "INSERT INTO users (id, username, password_hash, fullname, dob, mobile, email, my_referral_code, "
            "reference_code, created) VALUES (7, 'old', 'h', 'Old', '', '', 'old@mail.test', 'OLD1', 'OLD1', 0)");
        db.execute("INSERT INTO ledger (user_id, delta, kind, table_id, created) VALUES (7, -700, 'fee', '1', 0)");
        db.execute("INSERT INTO signups (address, at) VALUES ('10.0.0.7', 5)");
    }
    {
        server::StoreOptions options;
        options.dataDir = dir;
        options.strength = server::Secrets::Strength::Minimal;
        server::Store store(std::move(options));
        EXPECT_EQ(server::SchemaMigrations::currentVersion(store.db()), server::SchemaMigrations::latestVersion());
        const auto plans = server::TablePlans(store).list();
        EXPECT_GT(plans.size(), 1u);
        EXPECT_EQ(server::TablePlans(store).find(1)->fee, 700);
        // A fee paid before its table's terms were kept takes them from the table as it stands.
        auto fee = store.db().prepare("SELECT plan_players, plan_winning FROM unsettled_fees WHERE user_id = 7");
        ASSERT_TRUE(fee.step());
        EXPECT_EQ(fee.integer(0), 2);
        EXPECT_EQ(fee.integer(1), 1260);
        // The sign-ups counted so far still count against their address.
        auto signup = store.db().prepare("SELECT kind, at FROM rate_events WHERE key = '10.0.0.7'");
        ASSERT_TRUE(signup.step());
        EXPECT_EQ(signup.text(0), "signup");
        EXPECT_EQ(signup.integer(1), 5);
    }
    std::filesystem::remove_all(dir);
}

// Balances from before the three were kept apart: prizes become winnings, rewards bonus, the
// rest deposited; a fee paid out of a prize takes from the bonus, then the winnings, so no
// balance falls below zero, every total stays, and the check is clean.
TEST(SchemaMigrationsTest, OneBalanceIsSplitIntoDepositedWinningsAndBonus) {
    const auto dir = std::filesystem::temp_directory_path() / ("pebble-split-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        server::Database db(dir / server::Store::kFileName);
        server::SchemaMigrations::apply(db, 18);
        db.execute(
            "INSERT INTO users (id, username, password_hash, fullname, dob, mobile, email, my_referral_code, "
            "reference_code, created, coins) VALUES "
            "(1, 'payer', 'h', 'P', '', '', 'p@mail.test', 'AAAAAAAA', 'AAAAAAAA', 0, 1500), "
            "(2, 'winner', 'h', 'W', '', '', 'w@mail.test', 'BBBBBBBB', 'BBBBBBBB', 0, 2300)");
        db.execute(
            "INSERT INTO ledger (user_id, delta, kind, created) VALUES "
            "(1, 2000, 'operator', 0), (1, -1000, 'fee', 0), (1, 500, 'reward', 0), "
            // Everything he staked came out of a prize and a reward.
            "(2, 1800, 'winning', 0), (2, 500, 'reward', 0), (2, -1000, 'fee', 0), (2, 1000, 'winning', 0)");
    }
    {
        server::StoreOptions options;
        options.dataDir = dir;
        options.strength = server::Secrets::Strength::Minimal;
        server::Store store(std::move(options));
        const auto balancesOf = [&](std::int64_t id) {
            auto user = store.db().prepare("SELECT deposited, winnings, bonus, coins FROM users WHERE id = ?");
            user.bind(1, id);
            EXPECT_TRUE(user.step());
            return std::vector<std::int64_t>{user.integer(0), user.integer(1), user.integer(2), user.integer(3)};
        };
        EXPECT_EQ(balancesOf(1), (std::vector<std::int64_t>{1000, 0, 500, 1500}));
        EXPECT_EQ(balancesOf(2), (std::vector<std::int64_t>{0, 2300, 0, 2300}));
        EXPECT_TRUE(server::Ledger(store).check().empty());
        // A row whose shares do not add up is refused.
        EXPECT_THROW(store.db().execute("INSERT INTO ledger (user_id, delta, kind, created) VALUES (1, 5, 'x', 0)"),
                     std::runtime_error);
    }
    std::filesystem::remove_all(dir);
}

// A difficulty stored before the levels: the first default, which played the move score, plays
// it as Normal; a "Hard" that leaned the dice names the searching level, and the lean is off.
TEST(SchemaMigrationsTest, AnOldDifficultyNamesALevelAndLeavesTheDiceFair) {
    for (const auto& [stored, level] : {std::pair{"Easy", "Normal"}, std::pair{"Hard", "Hard"}}) {
        SCOPED_TRACE(stored);
        const auto file = std::filesystem::temp_directory_path() /
                          ("pebble-levels-" + std::to_string(::getpid()) + "-" + stored + ".db");
        std::filesystem::remove(file);
        server::Database db(file);
        server::SchemaMigrations::apply(db, 20);
        db.prepare("UPDATE settings SET value = ? WHERE key = 'difficulty'").bind(1, stored).run();
        server::SchemaMigrations::apply(db, server::SchemaMigrations::latestVersion());
        auto setting = db.prepare(
            "SELECT key, value FROM settings WHERE key IN ('difficulty', 'computer_dice_lean') "
            "ORDER BY key");
        ASSERT_TRUE(setting.step());
        EXPECT_EQ(setting.text(0), "computer_dice_lean");
        EXPECT_EQ(setting.text(1), "Off");
        ASSERT_TRUE(setting.step());
        EXPECT_EQ(setting.text(1), level);
        std::filesystem::remove(file);
    }
}

}  // namespace
