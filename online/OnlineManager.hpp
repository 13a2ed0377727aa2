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
    static constexpr const char* kGameScene = "GameScene";

    // The current device's online manager.
    static OnlineManager& instance();

    // Draws a new script for the current device and returns its text.
    std::string generateBotMoves();
    // Reads a script text into the match state; a malformed text is refused whole.
    bool extractBotMoves(std::string_view data);

    // A match against the computer, and a match of several people on this phone.
    void PlayofflineMode();
    void PlayOfflineWithReal();
    // Loads the game scene once per match; an online match pays its entry fee here.
    void LoadGameScene();

private:
    void fillEmptySeats(const std::string& namePrefix);
};

}  // namespace online
