/*
 * Tests a key-value store that holds ints and strings in memory and, when given a path, mirrors
 * them to a text file. Tests change values through one Preferences object, then open a second one
 * on the same path or read the raw bytes to see what reached the disk. The fixture supplies a
 * private folder and records log lines, so a test can also demand silence, an error or exactly one
 * warning. The parameterised suite at the end feeds in damaged files and expects defaults, a
 * set-aside copy and a working store afterwards.
 */
#include "platform/Preferences.hpp"

#include "platform/Log.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::Log;
using platform::LogLevel;
using platform::Preferences;
using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::string_literals;

namespace {

// Binary mode returns the bytes as stored, and a file that cannot be opened reads as an empty
// string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

struct Line {
    LogLevel level;
    std::string message;
};

// A fresh folder per test, and every log line captured instead of printed.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // The process id keeps parallel test processes apart and the counter keeps tests within
        // one process apart; remove_all then clears what an earlier process with the same id may
        // have left.
        folder_ = fs::temp_directory_path() /
                  ("pebble-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        file_ = folder_ / "device.prefs";
        Log::setConsole(false);
        sinkId_ = Log::addSink([this](LogLevel level, std::string_view, std::string_view message) {
            lines_.push_back({level, std::string(message)});
        });
    }
    void TearDown() override {
        Log::removeSink(sinkId_);
        Log::setConsole(true);
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(folder_, ec);
    }

    std::vector<std::string> messagesAt(LogLevel level) const {
        std::vector<std::string> out;
        for (const Line& line : lines_) {
            if (line.level == level) out.push_back(line.message);
        }
        return out;
    }
    fs::path besideFile(std::string_view suffix) const {
        fs::path p = file_;
        // Appending with += adds no separator: "device.prefs" and ".tmp" give "device.prefs.tmp"
        // in the same folder, where / would make a child path.
        p += std::string(suffix);
        return p;
    }

    fs::path folder_;
    fs::path file_;
    std::vector<Line> lines_;

private:
    int sinkId_ = 0;
};

}  // namespace

TEST_F(PreferencesTest, InMemoryPreferencesHoldOneTypePerKey) {
    Preferences prefs;
    EXPECT_FALSE(prefs.hasKey("coins"));
    EXPECT_EQ(prefs.getInt("coins", 5), 5);
    EXPECT_EQ(prefs.getString("name", "guest"), "guest");

    prefs.setInt("coins", 250);
    EXPECT_EQ(prefs.getInt("coins"), 250);
    // A read with the wrong type is not converted: it answers the caller's fallback, just as for a
    // missing key.
    EXPECT_EQ(prefs.getString("coins", "fallback"), "fallback");

    prefs.setString("coins", "many");
    EXPECT_EQ(prefs.getString("coins"), "many");
    EXPECT_EQ(prefs.getInt("coins", -1), -1);

    prefs.setInt("coins", 3);
    EXPECT_EQ(prefs.getInt("coins"), 3);
    EXPECT_EQ(prefs.getString("coins", "fallback"), "fallback");

    // Without a path there is nothing to write, and that counts as success.
    EXPECT_TRUE(prefs.save());
    EXPECT_TRUE(prefs.file().empty());
}

TEST_F(PreferencesTest, DeleteKeyAndDeleteAll) {
    Preferences prefs(file_);
    prefs.setInt("a", 1);
    prefs.setString("b", "two");
    prefs.deleteKey("a");
    prefs.deleteKey("never-set");
    EXPECT_FALSE(prefs.hasKey("a"));
    EXPECT_TRUE(prefs.hasKey("b"));
    // A second object sees only what is on disk, so this shows that deleteKey wrote the file
    // without a call to save().
    EXPECT_FALSE(Preferences(file_).hasKey("a"));

    prefs.deleteAll();
    EXPECT_FALSE(prefs.hasKey("b"));
    EXPECT_FALSE(Preferences(file_).hasKey("b"));
}

TEST_F(PreferencesTest, ValuesSurviveReopeningIncludingAwkwardCharacters) {
    // Mixes real control characters with a literal backslash followed by t, which must not come
    // back as a tab.
    const std::string awkward = "tab\there\nnew line\r\\back\\\\slash\\t not-an-escape";
    const std::string awkwardKey = "key\twith\nodd\\chars";
    {
        Preferences prefs(file_);
        prefs.setString("token", awkward);
        // An empty value must stay distinct from a missing key, hence the later hasKey check and
        // the "missing" fallback.
        prefs.setString(awkwardKey, "");
        // The smallest int is written as a subtraction because 2147483648 does not fit in an int,
        // so its negation would have a wider type.
        prefs.setInt("coins", -2147483647 - 1);
        prefs.setInt("wins", 2147483647);
        prefs.setString("replaced", "was a string");
        // Changing the type must replace the stored string; two lines for one key would make the
        // file a duplicate-key error on reopening.
        prefs.setInt("replaced", 9);
    }
    Preferences reopened(file_);
    EXPECT_EQ(reopened.getString("token"), awkward);
    EXPECT_TRUE(reopened.hasKey(awkwardKey));
    EXPECT_EQ(reopened.getString(awkwardKey, "missing"), "");
    EXPECT_EQ(reopened.getInt("coins"), -2147483647 - 1);
    EXPECT_EQ(reopened.getInt("wins"), 2147483647);
    EXPECT_EQ(reopened.getInt("replaced"), 9);
    EXPECT_EQ(reopened.getString("replaced", "fallback"), "fallback");
    EXPECT_TRUE(lines_.empty());
}

TEST_F(PreferencesTest, FileFormatIsOneEscapedLinePerKey) {
    Preferences prefs(file_);
    prefs.setInt("coins", 12);
    prefs.setString("name", "a\tb\\c\nd\re");
    // Tabs separate fields and newlines end records, so inside a value both become two-character
    // escapes, as do carriage returns; the backslash is doubled to keep the escapes unambiguous.
    EXPECT_EQ(readFile(file_),
              "pebblecourt-preferences 1\n"
              "i\tcoins\t12\n"
              "s\tname\ta\\tb\\\\c\\nd\\re\n");
}

TEST_F(PreferencesTest, MissingFileIsEmptyWithoutWarning) {
    Preferences prefs(file_);
    EXPECT_FALSE(prefs.hasKey("anything"));
    EXPECT_TRUE(lines_.empty());
    EXPECT_FALSE(fs::exists(file_));  // nothing written until something changes
}

TEST_F(PreferencesTest, WriteCreatesFolderAndPrivateFileWithoutLeavingTemporary) {
    // Neither parent folder exists yet, so the first write has to create two levels.
    file_ = folder_ / "nested" / "deeper" / "device.prefs";
    Preferences prefs(file_);
    prefs.setString("login", "secret-token");
    ASSERT_TRUE(fs::exists(file_));

    struct stat info {};
    ASSERT_EQ(::stat(file_.c_str(), &info), 0);
    // The mask leaves the permission bits alone; 0600 means the owner may read and write and
    // nobody else may do anything.
    EXPECT_EQ(info.st_mode & 0777, 0600);
    EXPECT_FALSE(fs::exists(besideFile(".tmp")));

    // Listing the folder also catches a leftover under some name other than ".tmp".
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(file_.parent_path())) entries.push_back(entry.path());
    EXPECT_EQ(entries, std::vector<fs::path>{file_});
}

TEST_F(PreferencesTest, StaleTemporaryWithWideModeDoesNotLeakIntoTheFile) {
    writeFile(besideFile(".tmp"), "left over by a crash");
    // The mode is set explicitly because the one writeFile leaves depends on the umask. Opening an
    // existing file keeps its mode, so simply reusing this temporary would carry 0644 over to the
    // final file.
    ASSERT_EQ(::chmod(besideFile(".tmp").c_str(), 0644), 0);
    Preferences prefs(file_);
    prefs.setInt("coins", 1);

    struct stat info {};
    ASSERT_EQ(::stat(file_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    EXPECT_FALSE(fs::exists(besideFile(".tmp")));
    EXPECT_EQ(Preferences(file_).getInt("coins"), 1);
}

TEST_F(PreferencesTest, FailedWriteKeepsValuesAndLogsErrorWithoutTheValue) {
    // A plain file in the place of a parent folder makes the write fail even for a user whom
    // permission bits would not stop.
    writeFile(folder_ / "blocker", "a file where a folder should be");
    Preferences prefs(folder_ / "blocker" / "device.prefs");
    prefs.setString("login", "secret-token");

    // The failed write does not roll back memory: the value stays readable while save() goes on
    // reporting failure.
    EXPECT_EQ(prefs.getString("login"), "secret-token");
    EXPECT_FALSE(prefs.save());
    const auto errors = messagesAt(LogLevel::Error);
    ASSERT_FALSE(errors.empty());
    EXPECT_THAT(errors.front(), HasSubstr("device.prefs"));
    // Goes through lines of all levels, since a stored value must not leak through a warning or
    // info line either.
    for (const Line& line : lines_) EXPECT_THAT(line.message, Not(HasSubstr("secret-token")));
}

// One damaged file: `content` is a std::string so that it can hold a NUL byte, and `reason` is the
// fragment the warning must contain.
struct CorruptCase {
    const char* name;
    std::string content;
    const char* reason;
};
// Keeps CTest's names readable: they show the case, not the struct's bytes.
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

// Combines the fixture's folder and log capture with a parameter, so the test body runs once per
// case.
class PreferencesCorruptTest : public PreferencesTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(PreferencesCorruptTest, StartsFromDefaultsWarnsOnceAndKeepsTheBadFile) {
    const CorruptCase& c = GetParam();
    writeFile(file_, c.content);

    Preferences prefs(file_);
    EXPECT_FALSE(prefs.hasKey("coins"));
    EXPECT_FALSE(prefs.hasKey("token"));

    const auto warnings = messagesAt(LogLevel::Warn);
    // Counting all lines as well as warnings rules out extra messages at other levels.
    ASSERT_EQ(lines_.size(), 1u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr("preferences file " + file_.string() + " is unreadable ("));
    EXPECT_THAT(warnings[0], HasSubstr(c.reason));
    EXPECT_THAT(warnings[0], HasSubstr("); starting from defaults"));
    // Several cases plant "hunter2" as a stored value; the warning may name the line and the
    // problem but not quote the content.
    EXPECT_THAT(warnings[0], Not(HasSubstr("hunter2")));

    // The damaged bytes must survive unchanged under the ".corrupt" name, and the original name
    // must be free again.
    EXPECT_EQ(readFile(besideFile(".corrupt")), c.content);
    EXPECT_FALSE(fs::exists(file_));

    // Starting from defaults leaves a usable store: the next change writes a valid file at the
    // original path.
    prefs.setInt("coins", 4);
    EXPECT_EQ(Preferences(file_).getInt("coins"), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PreferencesCorruptTest,
    ::testing::Values(
        CorruptCase{"Garbage",
                    "\x7f"
                    "ELF\0\x01garbage\n"s,
                    "bad header"},
        CorruptCase{"Empty", "", "bad header"},
        CorruptCase{"WrongVersion", "pebblecourt-preferences 2\ni\tcoins\t1\n", "bad header"},
        CorruptCase{"TruncatedMidLine", "pebblecourt-preferences 1\ns\ttoken\thunt", "missing final newline"},
        CorruptCase{"TruncatedInHeader", "pebblecourt-pref", "missing final newline"},
        CorruptCase{"MissingField", "pebblecourt-preferences 1\ni\tcoins\n", "line 2: bad line"},
        CorruptCase{"ExtraField", "pebblecourt-preferences 1\ns\ttoken\thunter2\textra\n", "line 2: bad line"},
        CorruptCase{"UnknownType", "pebblecourt-preferences 1\nf\tcoins\t1.5\n", "line 2: unknown type"},
        CorruptCase{"BadEscape", "pebblecourt-preferences 1\ni\tcoins\t1\ns\ttoken\thunter2\\x\n",
                    "line 3: bad escape"},
        CorruptCase{"DanglingBackslash", "pebblecourt-preferences 1\ns\ttoken\thunter2\\\n", "line 2: bad escape"},
        CorruptCase{"BadEscapeInKey", "pebblecourt-preferences 1\ni\tco\\ins\t1\n", "line 2: bad escape"},
        CorruptCase{"CarriageReturnLineEnd", "pebblecourt-preferences 1\ns\ttoken\thunter2\r\n",
                    "line 2: stray carriage return"},
        CorruptCase{"NotANumber", "pebblecourt-preferences 1\ni\tcoins\ttwelve\n", "line 2: bad number"},
        CorruptCase{"NumberWithTrailingText", "pebblecourt-preferences 1\ni\tcoins\t12abc\n", "line 2: bad number"},
        CorruptCase{"EmptyNumber", "pebblecourt-preferences 1\ni\tcoins\t\n", "line 2: bad number"},
        CorruptCase{"NumberTooLarge", "pebblecourt-preferences 1\ni\tcoins\t2147483648\n", "line 2: bad number"},
        CorruptCase{"DuplicateKey", "pebblecourt-preferences 1\ni\tcoins\t1\ns\tcoins\thunter2\n",
                    "line 3: duplicate key"}),
    [](const ::testing::TestParamInfo<CorruptCase>& testCase) { return std::string(testCase.param.name); });
