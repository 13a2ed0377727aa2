#pragma once
#include "platform/Log.hpp"

namespace platform {

// The phone's vibrator. On the desktop it only logs; tests read the count.
class Vibration {
public:
    void vibrate() {
        ++count_;
        Log::debug("vibrate");
    }
    int count() const { return count_; }

private:
    int count_ = 0;
};

}  // namespace platform
