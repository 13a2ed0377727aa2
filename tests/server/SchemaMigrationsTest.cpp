#include "server/store/SchemaMigrations.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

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
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
