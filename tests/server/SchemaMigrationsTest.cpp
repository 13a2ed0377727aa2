#include "server/store/SchemaMigrations.hpp"

#include <gtest/gtest.h>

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

}  // namespace
