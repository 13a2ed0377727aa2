// The desktop's browser hands a web address to its opener as the one argument, read by no
// shell, and opens nothing else; without an opener it says so, for the screen to show the
// address instead.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/DesktopBrowser.hpp"

namespace {

namespace fs = std::filesystem;

// A stand-in opener that writes each argument it was given on a line of its own.
struct RecordingOpener {
    RecordingOpener() {
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string()
                               << "'\n";
        fs::permissions(program, fs::perms::owner_all);
    }
    ~RecordingOpener() { fs::remove_all(folder); }
    std::string recorded() const {
        std::ifstream in(record);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path folder = fs::temp_directory_path() / ("pebble-opener-" + std::to_string(::getpid()));
    fs::path program = folder / "opener";
    fs::path record = folder / "arguments";
};

TEST(DesktopBrowserTest, AWebAddressIsTheOpenersOneArgumentAsItIs) {
    RecordingOpener opener;
    platform::DesktopBrowser browser(opener.program.string());
    const std::string url = "https://pebblecourt.example/about-us/?a=1&b=$(touch%20x);c='d'";
    ASSERT_TRUE(browser.open(url));
    browser.waitForOpeners();
    EXPECT_EQ(opener.recorded(), url + "\n") << "one argument, nothing of it run";
}

TEST(DesktopBrowserTest, OnlyWebAddressesAreOpenedAndAMissingOpenerSaysSo) {
    RecordingOpener opener;
    platform::DesktopBrowser browser(opener.program.string());
    for (const char* refused :
         {"file:///etc/passwd", "javascript:alert(1)", "--help", "http://a b", "http://a\nb", ""}) {
        EXPECT_FALSE(browser.open(refused)) << refused;
    }
    browser.waitForOpeners();
    EXPECT_FALSE(fs::exists(opener.record)) << "the opener never ran";
    platform::DesktopBrowser none((opener.folder / "no-such-opener").string());
    EXPECT_FALSE(none.open("https://pebblecourt.example/"));
}

}  // namespace
