#pragma once
// The messages the phones of a match exchange through their room, as both the phones and
// the room service read and write them: the event codes, the ";"-joined integer contents
// of a roll and a move, the room's dice script for its computer seats ("bt") and the ids
// computer seats are given. One format, so what a phone sends is what the room checks.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace match::rules {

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
    // The dice a player can check, and what only the room decides.
    DiceCommitted = 179,   // the room at the start: "commitment;match id"
    DiceSeed = 180,        // each phone as its match begins: a seed of its own, hex
    DiceRevealed = 181,    // the room when the match is over: "seed;hard;the phones' seeds"
    SeatTimedOut = 182,    // the room: that seat (integer) missed too many turns and is out
    MatchCancelled = 183,  // the room: the match never began (a fee was not booked), or the server
                           // stopping ended it; the reason
    // Raised without any receiver acting on them.
    FriendAdded = 192,
    GameSceneStarted = 198,
};

// Integers joined by ";" in plain decimal: "3;0;5".
std::string joinFields(std::initializer_list<int> fields);
// The pieces of a text between its separators (an empty text is one empty piece).
std::vector<std::string_view> splitFields(std::string_view text, char sep);

// Splits a content on ";" into exactly `count` plain decimal integers; empty on any
// deviation (wrong count, sign or digit errors, overflow).
std::optional<std::vector<int>> parseIntFields(std::string_view text, std::size_t count);

// 50: "value;seat".
struct RollMessage {
    int value = 0;
    int seat = 0;
};
// 51: "pawn;seat;roll".
struct MoveMessage {
    int pawn = 0;
    int seat = 0;
    int roll = 0;
};
std::string encode(const RollMessage& roll);
std::string encode(const MoveMessage& move);
std::optional<RollMessage> decodeRoll(std::string_view text);
std::optional<MoveMessage> decodeMove(std::string_view text);

// 179: the SHA-256 of the room's secret seed, then the match's id (which may hold ";").
struct DiceCommitment {
    std::string commitment;
    std::string matchId;
};
std::string encode(const DiceCommitment& commitment);
std::optional<DiceCommitment> decodeCommitment(std::string_view text);
// 181: the room's seed in hex, "1" when the computer seats leaned to 4-6 ("0" otherwise),
// and the phones' seeds, one per seat in seat order joined by "," (empty where none came).
struct DiceReveal {
    std::string seed;
    bool computerHard = false;
    std::string seeds;
};
std::string encode(const DiceReveal& reveal);
std::optional<DiceReveal> decodeReveal(std::string_view text);
// A phone's seed: 1 to 64 hex digits.
bool isDiceSeed(std::string_view text);
std::string joinSeeds(const std::vector<std::string>& perSeat);

// The room property "bt": dice values 1-6 joined by ",", then ";", then as many or other
// delays (non-negative decimals, "." whatever the locale) joined by ",". The delays are kept
// but nothing times itself by them.
struct DiceScript {
    std::vector<int> values;
    std::vector<float> delays;
};
std::optional<DiceScript> parseDiceScript(std::string_view text);
// The computer seats of a match roll the script's values in turn, one count for all of
// them, from the first again after the last.
int scriptedRoll(const std::vector<int>& values, int rollsSoFar);

// Computer seats are "_BOT" and their slot among the opponents; a room filled with them
// after the wait gives them the slots from the people's count - 1 to seats - 2.
inline constexpr std::string_view kComputerIdMarker = "_BOT";
std::string computerSeatId(int slot);
bool isComputerSeatId(std::string_view id);
std::vector<std::string> computerSeatIds(int people, int seats);

}  // namespace match::rules
