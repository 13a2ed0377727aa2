#pragma once
// The phone's local notifications (the reminders the game schedules for itself). On the
// desktop nothing is shown: the pending ones are only kept and logged, and tests read them.
#include <map>
#include <string>

#include "platform/Log.hpp"

namespace platform {

class Notifications {
public:
    void schedule(int id, const std::string& title, const std::string& text) {
        pending_[id] = title + ": " + text;
        Log::debug(cat("notification ", id, " scheduled"));
    }
    void cancel(int id) { pending_.erase(id); }
    bool pending(int id) const { return pending_.count(id) != 0; }

private:
    std::map<int, std::string> pending_;
};

}  // namespace platform
