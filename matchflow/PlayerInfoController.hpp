#pragma once
// The player-information window of a match: a seat's picture, name and statistics. Index 0
// is the local player; any other index is that seat of the match. A record without entries
// (another person's seat, or a player whose record was never loaded) shows dashes rather
// than numbers it does not have.
#include <string>

#include "platform/Component.hpp"
#include "platform/Image.hpp"

namespace match {
class MyPlayerData;
}
namespace platform {
class SceneObject;
class Text;
}  // namespace platform

namespace matchflow {

class PlayerInfoController : public platform::Component {
public:
    // Set by the scene; each may be absent.
    platform::SceneObject* window = nullptr;
    platform::Image* avatar = nullptr;
    platform::Text* playerName = nullptr;
    platform::Text* gamesPlayed = nullptr;
    platform::Text* gamesWon = nullptr;
    platform::Text* winRate = nullptr;
    platform::Text* twoPlayerWins = nullptr;
    platform::Text* fourPlayerWins = nullptr;
    platform::SceneObject* fourPlayerWinsRow = nullptr;

    void ShowPlayerInfo(int index);
    void ShowPlayerInfo(const platform::Sprite& picture, const std::string& name, const match::MyPlayerData& data);
    void close();

    // won / played as a whole percentage, halves to the even neighbour; "0%" when either is 0.
    static std::string winRateText(int won, int played);

protected:
    void onCreate() override;

private:
    platform::Sprite defaultAvatar_;
};

}  // namespace matchflow
