#pragma once
// The phone's time zone as minutes east of UTC, which the server counts the player's days in.
namespace shell {

class UtcOffset {
public:
    static int minutesNow();
};

}  // namespace shell
