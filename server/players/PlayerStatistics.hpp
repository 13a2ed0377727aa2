#pragma once
// A player's figures as the room service recorded his matches (`match_results`): the matches
// he sat in that were not called off, and his wins, a win being the first place of a match
// that was not drawn. No phone writes them, so no phone can make them up: they are answered
// wherever the server shows a player's statistics and refused in any phone's update.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace server {

class Store;

class PlayerStatistics {
public:
    // The game-backend statistic of all wins, and the user-data entries of the wins by the
    // seats of the match, which the match's player window shows.
    static constexpr std::string_view kWins = "MaxWin";
    static constexpr std::string_view kTwoPlayerWinsKey = "TwoPlayerWins";
    static constexpr std::string_view kFourPlayerWinsKey = "FourPlayerWins";
    static constexpr std::string_view kRefusal = "Statistics are kept by the server";

    struct Figures {
        std::int64_t played = 0;
        std::int64_t wins = 0;
        std::int64_t twoPlayerWins = 0;
        std::int64_t fourPlayerWins = 0;
    };

    explicit PlayerStatistics(Store& store) : store_(store) {}

    Figures of(std::string_view playerId);
    // The user-data entries the figures answer, public to every reader.
    static std::map<std::string, std::string> entries(const Figures& figures);
    static bool keptByTheServer(std::string_view userDataKey);

private:
    Store& store_;
};

}  // namespace server
