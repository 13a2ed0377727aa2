#pragma once
// Codes and text contents of the messages the phones of a match exchange.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace match {

enum MatchEventCode : int {
    DiceRolled = 50,
    PawnMoved = 51,
    StartPrivateMatch = 171,
    TurnPassed = 172,
    StartWithBots = 173,
    StartTableMatch = 174,
    ChatText = 175,
    ChatEmoji = 176,
    PlayerFinished = 178,
    // Raised without any receiver acting on them.
    FriendAdded = 192,
    GameSceneStarted = 198,
};

// Integers joined by ";" in plain decimal: "3;0;5".
std::string joinFields(std::initializer_list<int> fields);

// Splits a content on ";" into exactly `count` plain decimal integers; empty on any
// deviation (wrong count, sign or digit errors, overflow).
std::optional<std::vector<int>> parseIntFields(std::string_view text, std::size_t count);

}  // namespace match
