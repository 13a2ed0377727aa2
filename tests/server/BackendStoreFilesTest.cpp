/*
 * Checks the modes of the database file and its two SQLite companions, first as the store creates
 * them and then after they were opened up to others. The fixture prepares a folder with known
 * modes under a known umask. The test writes through one store, loosens the files, and opens a
 * second store while the first is still open.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "server/store/Settings.hpp"
#include "server/store/Store.hpp"

namespace {

namespace fs = std::filesystem;

constexpr auto kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

class BackendStoreFilesTest : public ::testing::Test {
protected:
    // With 022 a plainly created file would come out as 644, so a mode of 600 has to be the
    // store's own doing. A stricter mask inherited from the shell would hide the difference. The
    // mask belongs to the whole process, so the old one is put back in the destructor.
    BackendStoreFilesTest() : previousMask_(::umask(022)) {
        fs::remove_all(dir_);
        // The operator's own folder, readable by others on purpose.
        fs::create_directories(dir_);
        fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
    ~BackendStoreFilesTest() override {
        fs::remove_all(dir_);
        ::umask(previousMask_);
    }

    server::StoreOptions options() const {
        server::StoreOptions o;
        o.dataDir = dir_;
        o.strength = server::Secrets::Strength::Minimal;
        return o;
    }
    // An empty suffix gives the database itself.
    fs::path file(const char* suffix) const { return dir_ / (std::string(server::Store::kFileName) + suffix); }
    // In octal, as ls and chmod show it.
    static std::string mode(const fs::path& path) {
        // Owner read and write are 0400 and 0200, which print together as "600".
        std::ostringstream out;
        out << std::oct << static_cast<unsigned>(fs::status(path).permissions());
        return out.str();
    }

    const fs::path dir_ = fs::temp_directory_path() / ("pebble-store-files-" + std::to_string(::getpid()));

private:
    mode_t previousMask_;
};

TEST_F(BackendStoreFilesTest, TheDatabaseAndItsLogAreTheOwnersOnlyAndTheOperatorsFolderKeepsItsMode) {
    // Kept open to the end of the test: SQLite normally removes the -wal and -shm files when the
    // last connection closes, and there would be nothing left to check.
    server::Store serving(options());
    ASSERT_TRUE(server::Settings(serving).set("difficulty", "Hard"));  // the write-ahead log is in use
    for (const char* suffix : {"", "-wal", "-shm"}) {
        ASSERT_TRUE(fs::exists(file(suffix))) << suffix;
        EXPECT_EQ(mode(file(suffix)), "600") << suffix;
    }

    // Files from before, left open to others, are closed up when the store opens them.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::permissions(file(suffix), kOwnerOnly | fs::perms::others_read);
    server::Store operatorView(options());
    for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_EQ(mode(file(suffix)), "600") << suffix;
    // The second store reads what the first one wrote, so closing up the files did not disturb the
    // data.
    EXPECT_EQ(server::Settings(operatorView).get("difficulty"), "Hard");
    EXPECT_EQ(mode(dir_), "755");
}

}  // namespace
