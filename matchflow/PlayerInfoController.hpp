#pragma once
// The player-information window of a match: a seat's picture, name and statistics. Index 0
// is the local player; any other index is that seat of the match. A record without entries
// (another person's seat, or a player whose record was never loaded) shows dashes rather
// than numbers it does not have.
#include <functional>
#include <memory>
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
    // The local player's window offers the profile editor; a person's seat of an online match
    // offers a friend request (computer seats and the people of a phone-only match have no
    // player to befriend). The message tells how the request went.
    platform::SceneObject* addFriendButton = nullptr;
    platform::SceneObject* editButton = nullptr;
    platform::Text* message = nullptr;
    std::function<void()> editProfile;
    // Told the player a friend request went to, once the service took it.
    std::function<void(const std::string& playerId)> onFriendAdded;
    // Whether a player is on this player's friend list already (no request is offered then).
    std::function<bool(const std::string& playerId)> isFriend;

    void ShowPlayerInfo(int index);
    // The window of a seat by what it shows; a person's player id offers the friend request.
    void ShowPlayerInfo(const platform::Sprite& picture, const std::string& name, const match::MyPlayerData& data,
                        const std::string& playerId = {});
    void close();
    void addFriend();
    void openEditor();

    // won / played as a whole percentage, halves to the even neighbour; "0%" when either is 0.
    static std::string winRateText(int won, int played);

protected:
    void onCreate() override;

private:
    void show(const platform::Sprite& picture, const std::string& name, const match::MyPlayerData& data);
    platform::Sprite defaultAvatar_;
    std::string befriend_;  // the player a friend request would go to; empty offers none
    // An answer that comes after the window is gone finds this expired.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace matchflow
