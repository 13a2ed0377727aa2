/*
 * Checks how a picture name becomes a file path, using a small tree of asset files that the
 * fixture writes before each test. The tests ask a catalog over that tree for names that exist and
 * names that reach elsewhere, then build catalogs without arguments to see where their root comes
 * from.
 */
#include "platform/render/AssetCatalog.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Log.hpp"
#include "render/TempAssets.hpp"

using platform::AssetCatalog;
using platform::Log;

namespace {

class AssetCatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setConsole(false);
        assets.writeText("pictures/board.svg", "<svg/>");
        assets.writeText("pictures/board.png", "png");
        assets.writeText("pictures/crown.png", "png");
        // Lies just outside the pictures folder, so "../secret" would reach a real file if the
        // name were simply joined to the path.
        assets.writeText("secret.svg", "<svg/>");
        // Makes folder.svg a directory, so "folder" leads to a path that exists but is no picture.
        assets.writeText("pictures/folder.svg/inside.svg", "<svg/>");
    }
    void TearDown() override { Log::setConsole(true); }

    TempAssets assets;
};

TEST_F(AssetCatalogTest, PicturesResolveToTheirFileSvgFirst) {
    const AssetCatalog catalog = assets.catalog();
    EXPECT_EQ(catalog.picture("board"), assets.pictures() / "board.svg");
    EXPECT_EQ(catalog.picture("crown"), assets.pictures() / "crown.png");
    EXPECT_EQ(catalog.picture("lock"), std::nullopt);
}

TEST_F(AssetCatalogTest, NamesThatAreNotPlainFileNamesAreRefused) {
    const AssetCatalog catalog = assets.catalog();
    for (const char* name : {"", "../secret", "..", "./board", "pictures/../board", "folder.svg/inside", "a\\b",
                             "/etc/passwd", "folder"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(catalog.picture(name), std::nullopt);
    }
}

TEST_F(AssetCatalogTest, EnvironmentOverridesTheSourceTreeFolder) {
    // setenv may invalidate the pointer getenv returns, so the old value is copied first; nullopt
    // means it was unset.
    const char* saved = std::getenv("PEBBLE_ASSETS");
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("PEBBLE_ASSETS", assets.root().c_str(), 1);
    // Must keep its root after the variable is unset below.
    const AssetCatalog overridden;
    ::unsetenv("PEBBLE_ASSETS");
    const AssetCatalog builtIn;
    if (previous) ::setenv("PEBBLE_ASSETS", previous->c_str(), 1);

    EXPECT_EQ(overridden.root(), assets.root());
    EXPECT_EQ(overridden.picture("crown"), assets.pictures() / "crown.png");
    EXPECT_NE(builtIn.root(), assets.root());
    EXPECT_EQ(builtIn.root().filename(), "assets");
}

}  // namespace
