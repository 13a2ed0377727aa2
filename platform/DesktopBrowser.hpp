#pragma once
// The desktop's browser: a page goes to the desktop's opener (xdg-open), which hands it to the
// person's own browser. The address is the opener's one argument, never part of a command a
// shell reads, and only a web address (http or https, nothing that could be read as an option
// or a second word) goes at all.
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/Browser.hpp"

namespace platform {

class DesktopBrowser : public Browser {
public:
    static constexpr std::size_t kLongestAddress = 2048;

    explicit DesktopBrowser(std::string opener = "xdg-open");
    ~DesktopBrowser() override;
    DesktopBrowser(const DesktopBrowser&) = delete;
    DesktopBrowser& operator=(const DesktopBrowser&) = delete;

    // False when the address is none to open, or the opener is not there to start.
    bool open(const std::string& url) override;
    static bool isWebAddress(std::string_view url);
    // Waits until every opener started has ended (tests).
    void waitForOpeners();

private:
    void reapEnded();
    std::string opener_;
    std::vector<pid_t> openers_;
};

}  // namespace platform
