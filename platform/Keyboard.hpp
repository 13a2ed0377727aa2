#pragma once
// Keys of a hardware keyboard pressed since the game last looked, fed by the window or
// the automation driver.
#include <set>
#include <string>
#include <string_view>

namespace platform {

class Keyboard {
public:
    void press(std::string key) { pressed_.insert(std::move(key)); }
    // Answers whether the key went down, and forgets it.
    bool consume(std::string_view key) {
        if (pressed_.empty()) return false;  // asked every frame, and nearly always so
        auto it = pressed_.find(key);
        if (it == pressed_.end()) return false;
        pressed_.erase(it);
        return true;
    }
    // At the end of each frame: a key no screen read then must not act on a later screen.
    void forgetUnread() {
        if (!pressed_.empty()) pressed_.clear();
    }

private:
    std::set<std::string, std::less<>> pressed_;
};

}  // namespace platform
