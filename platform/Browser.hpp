#pragma once
// The phone's web browser, for the site's pages. On the desktop it logs the address; the
// window opens it in the person's browser; tests read `opened`.
#include <string>
#include <vector>

#include "platform/Log.hpp"

namespace platform {

class Browser {
public:
    virtual ~Browser() = default;
    virtual void open(const std::string& url) {
        opened.push_back(url);
        Log::info(cat("browser: ", url));
    }
    std::vector<std::string> opened;
};

}  // namespace platform
