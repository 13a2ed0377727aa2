#pragma once
// The online manager: the phone's link to the room service. For now it carries the
// computer seats' dice script, which the phone that creates a room (or starts a match
// against the computer) draws and every other phone reads from the room.
#include <string>
#include <string_view>

namespace online {

class OnlineManager {
public:
    static constexpr int kScriptLength = 100;

    // Draws a new script for the current device and returns its text.
    std::string generateBotMoves();
    // Reads a script text into the match state; a malformed text is refused whole.
    bool extractBotMoves(std::string_view data);
};

}  // namespace online
