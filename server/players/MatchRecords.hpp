#pragma once
// Each match the room service started, as the backend keeps it: the table its fees must fit
// (a listed table's plan, or a private room's stake), the people seated in it and, once it is
// over, its dice: the commitment shown before the first roll, the seed revealed at the end, the
// phones' seeds as joined, the computer seats' lean and the command log, so anyone can
// recompute every roll.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server {

class Store;

class MatchRecords {
public:
    struct Start {
        std::string matchId;
        std::string room;
        std::string modeKey;
        std::string tableId;  // a listed table's plan id; "" for a private room
        bool isPrivate = false;
        std::int64_t stake = 0;  // a private room's fee, minor units
        int seats = 0;           // computer seats included
        std::vector<std::string> people;
    };
    struct Dice {
        std::string commitment;
        std::string seed;   // hex; empty for a match called off before its first roll
        std::string seeds;  // the phones' seeds as the draws joined them
        bool computerHard = false;
        std::vector<std::string> commandLog;
    };
    struct Record {
        Start start;
        bool over = false;
        bool cancelled = false;
        Dice dice;  // once over
        bool seats(const std::string& playerId) const;
    };

    explicit MatchRecords(Store& store) : store_(store) {}

    // False when the match was recorded before (the record stays as it was).
    bool recordStart(const Start& start);
    // The people of the match whose game-backend player is linked to a backend account: they
    // owe their fees before it begins; guests and unlinked players pay nothing.
    std::vector<std::string> payers(const std::string& matchId);
    // The match is over (or called off): its dice, kept once.
    void recordEnd(const std::string& matchId, bool cancelled, const Dice& dice);
    std::optional<Record> find(const std::string& matchId);

private:
    Store& store_;
};

}  // namespace server
