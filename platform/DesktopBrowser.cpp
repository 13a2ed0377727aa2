/*
 * Opens web pages by starting the desktop's opener as a child process. An address is recorded,
 * checked and then passed as a single argument, and the child's id is kept until the child has
 * ended. Ended children are collected at the next open and at destruction, so neither has to wait
 * for one still running.
 */
#include "platform/DesktopBrowser.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <utility>

extern char** environ;

namespace platform {

DesktopBrowser::DesktopBrowser(std::string opener) : opener_(std::move(opener)) {}

// An opener still running when the game ends is left to finish on its own.
DesktopBrowser::~DesktopBrowser() { reapEnded(); }

bool DesktopBrowser::isWebAddress(std::string_view url) {
    if (url.size() > kLongestAddress || !(url.starts_with("https://") || url.starts_with("http://"))) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        // Refuses spaces, control characters and DEL; the unsigned cast lets bytes above 0x7F
        // pass.
        return b <= 0x20 || b == 0x7F;
    });
}

bool DesktopBrowser::open(const std::string& url) {
    opened.push_back(url);
    reapEnded();
    if (!isWebAddress(url)) {
        Log::warn("browser: not a web address; nothing is opened");
        return false;
    }
    // The opener's own messages are not the game's: they go nowhere.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // These opens happen in the child only, so the game's own streams stay as they are.
    for (const int stream : {0, 1, 2}) posix_spawn_file_actions_addopen(&quiet, stream, "/dev/null", O_RDWR, 0);
    std::string program = opener_, address = url;
    char* arguments[] = {program.data(), address.data(), nullptr};
    pid_t child = 0;
    // Searches PATH for the opener and returns the error number itself, hence strerror(failed) and
    // not errno.
    const int failed = posix_spawnp(&child, opener_.c_str(), &quiet, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (failed != 0) {
        Log::info(cat("browser: ", opener_, " cannot be started: ", std::strerror(failed)));
        return false;
    }
    // True means the opener was started, not that a page appeared.
    openers_.push_back(child);
    Log::info(cat("browser: ", url, " handed to ", opener_));
    return true;
}

void DesktopBrowser::reapEnded() {
    // With WNOHANG, waitpid answers 0 only while the child still runs; its id (ended) or -1
    // (nothing to wait for) drops the entry.
    std::erase_if(openers_, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
}

void DesktopBrowser::waitForOpeners() {
    for (const pid_t child : openers_) waitpid(child, nullptr, 0);
    openers_.clear();
}

}  // namespace platform
