// The services a client starts inside itself when no server is configured, and the second
// client that finds them already answering.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "apps/driver/BackendChoice.hpp"
#include "apps/driver/EmbeddedBackend.hpp"
#include "backend/BackendSettings.hpp"
#include "server/store/Store.hpp"

namespace {

using apps::EmbeddedBackend;
namespace fs = std::filesystem;

// Gives each test an empty data folder of its own. A test writes backend.cfg into it, or leaves it
// out, and then asks what EmbeddedBackend or BackendChoice makes of the folder. Objects local to a
// test body are destroyed before the fixture, so the folder goes last.
class EmbeddedBackendTest : public ::testing::Test {
protected:
    EmbeddedBackendTest() {
        // The process id separates test programs running at the same time, the counter the tests
        // within one process: the first folder ends in -0, the next in -1.
        static int counter = 0;
        dir = fs::temp_directory_path() /
              ("pebble-embedded-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so a folder left by a run that was cut short is cleared first.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~EmbeddedBackendTest() override { fs::remove_all(dir); }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is written out before the caller reads it.
    void writeSettings(const std::string& text) { std::ofstream(dir / "backend.cfg") << text; }

    fs::path dir;
};

// No file means yes, but a file that exists has to ask: the first case lacks the key and gives
// false.
TEST_F(EmbeddedBackendTest, WantedWithoutSettingsOrWhenTheSettingsAskForIt) {
    EXPECT_TRUE(EmbeddedBackend::wanted(dir)) << "no settings file";
    const std::pair<const char*, bool> cases[] = {
        {"account_url = http://example.test\n", false},
        {"embedded = true\n", true},
        {"# here\n  embedded = true  \n", true},
        {"embedded = false\n", false},
        {"embedded = yes please\n", false},
        {"# embedded = true\n", false},
    };
    for (const auto& [text, wanted] : cases) {
        writeSettings(text);
        EXPECT_EQ(EmbeddedBackend::wanted(dir), wanted) << text;
    }
}

TEST_F(EmbeddedBackendTest, ServesOnTheLoopbackPortTheSettingsName) {
    EXPECT_EQ(EmbeddedBackend::portFor(dir), EmbeddedBackend::kDefaultPort) << "no settings file";
    // The port is taken only from a loopback address, so example.test:9123 gives the default.
    // 99999 does too, being above 65535, the largest 16-bit port.
    const std::pair<const char*, std::uint16_t> cases[] = {
        {"embedded = true\naccount_url = http://127.0.0.1:9123\n", 9123},
        {"embedded = true\naccount_url = http://127.0.0.1:9123/\n", 9123},
        {"embedded = true\naccount_url = http://example.test:9123\n", EmbeddedBackend::kDefaultPort},
        {"embedded = true\naccount_url = http://127.0.0.1:99999\n", EmbeddedBackend::kDefaultPort},
    };
    for (const auto& [text, port] : cases) {
        writeSettings(text);
        EXPECT_EQ(EmbeddedBackend::portFor(dir), port) << text;
    }
}

TEST_F(EmbeddedBackendTest, SecondClientUsesTheServicesAlreadyAnswering) {
    EmbeddedBackend first;
    // Port 0 names no port; the services pick one, which port() then tells.
    ASSERT_TRUE(first.start(dir, 0));
    ASSERT_TRUE(first.serving());
    const auto port = first.port();
    ASSERT_NE(port, 0);
    EXPECT_TRUE(EmbeddedBackend::answering(port));
    EXPECT_TRUE(fs::exists(dir / EmbeddedBackend::kFolder / server::Store::kFileName))
        << "the database is in the data folder";

    EmbeddedBackend second;
    EXPECT_TRUE(second.start(dir, port));
    EXPECT_FALSE(second.serving()) << "the running services are used, not a second copy";

    first.stop();
    EXPECT_FALSE(EmbeddedBackend::answering(port));
}

TEST_F(EmbeddedBackendTest, TheServicesOfAnotherDataFolderAreNeverUsed) {
    EmbeddedBackend first;
    ASSERT_TRUE(first.start(dir, 0));
    const auto port = first.port();

    // A sibling of the fixture's folder, not inside it, so the test has to delete it itself.
    const fs::path otherDir = dir.string() + "-other";
    fs::create_directories(otherDir);
    EmbeddedBackend other;
    EXPECT_TRUE(other.start(otherDir, port)) << "its settings name the port the first one holds";
    EXPECT_TRUE(other.serving()) << "it serves its own database";
    EXPECT_NE(other.port(), port);
    EXPECT_TRUE(fs::exists(otherDir / EmbeddedBackend::kFolder / server::Store::kFileName));

    EmbeddedBackend sameFolder;
    // The port passed here is not the one the other folder's services took, so they have to be
    // found through the folder.
    EXPECT_TRUE(sameFolder.start(otherDir, EmbeddedBackend::kDefaultPort));
    EXPECT_FALSE(sameFolder.serving());
    EXPECT_EQ(sameFolder.port(), other.port()) << "a client of the same folder finds it wherever it serves";
    // Stopped before the folder with its database is deleted.
    other.stop();
    fs::remove_all(otherDir);
}

TEST_F(EmbeddedBackendTest, NoDataFolderMeansNoServices) {
    EmbeddedBackend services;
    EXPECT_FALSE(services.start({}, 0));
    EXPECT_FALSE(services.serving());
}

}  // namespace

namespace {

TEST_F(EmbeddedBackendTest, TheCommandLineNamesTheServersOverTheDataFolder) {
    writeSettings("account_url = http://folder.test\n");
    const fs::path file = dir / "other.cfg";
    std::ofstream(file) << "account_url = http://file.test\nembedded = true\n";
    using backend::Server;
    struct Case {
        const char* what;
        apps::BackendChoice choice;
        const char* account;
        const char* plans;
        bool embedded;
    };
    // The choice holds the --backend address, then the settings file. The folder's file names only
    // the account server, so plans keep their default, while --backend replaces both. It also
    // turns off the embedded services that other.cfg asks for.
    const Case cases[] = {
        {"the data folder's settings", {}, "http://folder.test", "http://127.0.0.1:8080", false},
        {"a settings file instead", {{}, file}, "http://file.test", "http://127.0.0.1:8080", true},
        {"--backend over the folder", {"http://cli.test:9", {}}, "http://cli.test:9", "http://cli.test:9", false},
        {"--backend over a file", {"http://cli.test:9", file}, "http://cli.test:9", "http://cli.test:9", false},
    };
    for (const Case& c : cases) {
        const auto settings = c.choice.settings(dir);
        EXPECT_EQ(settings.baseUrl(Server::Account), c.account) << c.what;
        EXPECT_EQ(settings.baseUrl(Server::Plans), c.plans) << c.what;
        EXPECT_EQ(c.choice.embeddedWanted(settings, dir), c.embedded) << c.what;
    }
}

}  // namespace
