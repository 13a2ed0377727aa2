/*
 * Checks how the backend settings are read from text: defaults first, then each good line replaces
 * one value, and a bad line costs a warning and changes nothing. Most checks go through parse,
 * with a log capture counting the warnings; the last test goes through the file in the data
 * directory. Screen addresses without a line of their own are built on their server's base
 * address, so changing a server moves them too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "LogCapture.hpp"
#include "backend/BackendSettings.hpp"

namespace {

using backend::BackendSettings;
using backend::Server;
using backend::testing::LogCapture;

// With no configuration at all, every server shares one local address, so an unconfigured client
// stays on its own machine. An unknown screen name yields an empty string, not an error.
TEST(BackendSettingsTest, DefaultsPointEveryServerAtLoopback) {
    const BackendSettings settings;
    for (auto server : {Server::Account, Server::Notification, Server::Site, Server::Plans, Server::Withdrawal})
        EXPECT_EQ(settings.baseUrl(server), "http://127.0.0.1:8080");
    EXPECT_EQ(settings.url(Server::Account, "/public/api/login"), "http://127.0.0.1:8080/public/api/login");
    EXPECT_EQ(settings.screenUrl("otp_url").rfind("http://127.0.0.1:8080/", 0), 0u);
    EXPECT_EQ(settings.screenUrl("no_such_url"), "");
    EXPECT_EQ(settings.appToken().size(), 9u);
    EXPECT_DOUBLE_EQ(settings.requestTimeoutSeconds(), 15.0);
}

TEST(BackendSettingsTest, GoodLinesApplyAndScreenUrlsFollowTheirServer) {
    LogCapture log;
    // The input mixes forms that must be accepted: a comment, a blank line, spaces around the key
    // and value, no spaces at the equals sign, and a carriage return from a Windows file.
    const auto settings = BackendSettings::parse(
        "# deployment of the test farm\n"
        "\n"
        "account_url = https://accounts.example.test/\n"
        "  plans_url=http://10.0.0.5:9000  \r\n"
        "withdrawal_url = http://10.0.0.6\n"
        "bet_url = http://10.0.0.7/bets\n"
        "app_token = abcdef123\n"
        "request_timeout_seconds = 30\n"
        "android_package_name = com.example.ludo_test\n"
        "store_page_url = https://store.example.test/app?id=\n"
        "backend_title_id = 4F00D\n"
        "backend_title_id = 12345\n"
        "realtime_app_id = 0123abcd-4567-89ef-0123-456789abcdef\n");
    EXPECT_EQ(log.warnings(), 1u) << "only the title id that is not decimal";
    // The slash is dropped because paths begin with their own; keeping it would put a double slash
    // in every joined address.
    EXPECT_EQ(settings.baseUrl(Server::Account), "https://accounts.example.test");  // trailing "/" dropped
    EXPECT_EQ(settings.baseUrl(Server::Plans), "http://10.0.0.5:9000");
    EXPECT_EQ(settings.baseUrl(Server::Withdrawal), "http://10.0.0.6");
    EXPECT_EQ(settings.baseUrl(Server::Site), "http://127.0.0.1:8080");
    // bet_url has its own line and is used as given, while otp_url has none and follows the
    // account server's new address.
    EXPECT_EQ(settings.screenUrl("bet_url"), "http://10.0.0.7/bets");
    EXPECT_EQ(settings.screenUrl("otp_url").rfind("https://accounts.example.test/", 0), 0u);
    EXPECT_EQ(settings.appToken(), "abcdef123");
    EXPECT_DOUBLE_EQ(settings.requestTimeoutSeconds(), 30.0);
    const auto& deployment = settings.deployment();
    // The link is the store page address with the package name appended directly, so the
    // configured page has to end where the name belongs.
    EXPECT_EQ(deployment.appLink(), "https://store.example.test/app?id=com.example.ludo_test");
    // The refused 4F00D does not block the key: the later decimal line still applies.
    EXPECT_EQ(deployment.BackendTitleID, "12345");
    EXPECT_EQ(deployment.RealtimeAppID, "0123abcd-4567-89ef-0123-456789abcdef");
    // A field with no line is compared with a default-built DeploymentSettings, so the test holds
    // if that default changes.
    EXPECT_EQ(deployment.ChatAppID, match::DeploymentSettings{}.ChatAppID);
}

TEST(BackendSettingsTest, BadLinesAreRefusedWithAWarningAndTheRestStillApplies) {
    LogCapture log;
    // The first twelve lines each break one rule and the thirteenth is good, so the count of 12
    // shows one warning per bad line, and the withdrawal address shows that parsing goes on to the
    // end. Both the second token and the chat id fail on the letter g, which is not a hexadecimal
    // digit.
    const auto settings = BackendSettings::parse(
        "account_url http://nowhere\n"           // no "="
        "= http://nowhere\n"                     // no key
        "colour = blue\n"                        // unknown key
        "site_url = ftp://files.example.test\n"  // not http
        "plans_url = http://bad host\n"          // a space in the URL
        "notification_url =\n"                   // empty
        "app_token = ABCDEF123\n"                // upper case
        "app_token = abcdefg12\n"
        "request_timeout_seconds = 0\n"
        "request_timeout_seconds = soon\n"
        "android_package_name = com.example;rm\n"
        "chat_app_id = 0123abcd-4567-89ef-0123-456789abcdeg\n"
        "withdrawal_url = http://10.0.0.6\n",
        "backend.cfg");
    EXPECT_EQ(log.warnings(), 12u);
    EXPECT_TRUE(log.mentions("backend.cfg:3"));
    EXPECT_FALSE(log.mentions("ABCDEF123"));  // the token stays out of the log
    const BackendSettings defaults;
    EXPECT_EQ(settings.baseUrl(Server::Account), defaults.baseUrl(Server::Account));
    EXPECT_EQ(settings.baseUrl(Server::Site), defaults.baseUrl(Server::Site));
    EXPECT_EQ(settings.baseUrl(Server::Plans), defaults.baseUrl(Server::Plans));
    EXPECT_EQ(settings.baseUrl(Server::Notification), defaults.baseUrl(Server::Notification));
    EXPECT_EQ(settings.appToken(), defaults.appToken());
    EXPECT_DOUBLE_EQ(settings.requestTimeoutSeconds(), 15.0);
    EXPECT_EQ(settings.baseUrl(Server::Withdrawal), "http://10.0.0.6");
}

TEST(BackendSettingsTest, FilesInTheDataDirectory) {
    LogCapture log;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("pebble_backend_settings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // The directory name can repeat between runs, so leftovers are removed first; an old file
    // would spoil the missing-file check.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    // Missing file: defaults, no warning.
    EXPECT_EQ(BackendSettings::loadFromDataDir(dir).baseUrl(Server::Account), "http://127.0.0.1:8080");
    // An empty path counts as having no data directory and gives the defaults just as quietly.
    EXPECT_EQ(BackendSettings::loadFromDataDir({}).baseUrl(Server::Account), "http://127.0.0.1:8080");
    EXPECT_EQ(log.warnings(), 0u);

    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is loaded.
    std::ofstream(dir / BackendSettings::kFileName) << "site_url = http://site.example.test\nbroken line\n";
    const auto settings = BackendSettings::loadFromDataDir(dir);
    EXPECT_EQ(settings.baseUrl(Server::Site), "http://site.example.test");
    EXPECT_EQ(log.warnings(), 1u);

    // Binary junk and an oversized file never crash.
    {
        // Opening the stream again truncates the file, so the earlier site address is gone and the
        // default must return. The scope closes the stream before the load.
        std::ofstream junk(dir / BackendSettings::kFileName, std::ios::binary);
        // Steps of 7 run through all 256 byte values, including zero bytes and line breaks, over
        // 70000 bytes.
        for (int i = 0; i < 70000; ++i) junk.put(static_cast<char>(i * 7));
    }
    EXPECT_EQ(BackendSettings::loadFromDataDir(dir).baseUrl(Server::Site), "http://127.0.0.1:8080");
    std::filesystem::remove_all(dir);
}

}  // namespace
