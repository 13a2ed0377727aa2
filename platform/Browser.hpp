#pragma once
// The phone's web browser, for the site's pages. `open` answers whether a browser was asked
// to show the page: this one has none (tests, headless runs) and only records the address, so
// the screen shows it to be copied; the desktop window installs `DesktopBrowser`.
#include <string>
#include <vector>

#include "platform/Log.hpp"

namespace platform {

class Browser {
public:
    virtual ~Browser() = default;
    virtual bool open(const std::string& url) {
        opened.push_back(url);
        Log::info(cat("browser: no browser here for ", url));
        return false;
    }
    std::vector<std::string> opened;
};

}  // namespace platform
