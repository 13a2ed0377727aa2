/*
 * Opens the information window for the local player or for a seat of the match. Both
 * ShowPlayerInfo forms first settle in befriend_ whom a friend request may go to, then call show,
 * which reads it to offer or hide the friend button. addFriend later sends the request to that
 * same id. Since show also clears the message and hides the edit button, whatever a caller wants
 * to add to the window has to come after it.
 */
#include "matchflow/PlayerInfoController.hpp"

#include <algorithm>
#include <cmath>

#include "match/GameBackend.hpp"
#include "match/GameManager.hpp"
#include "match/MatchController.hpp"
#include "match/MyPlayerData.hpp"
#include "match/StaticStrings.hpp"
#include "platform/Device.hpp"
#include "platform/Dialog.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"

namespace matchflow {

using platform::setText;

namespace {
constexpr const char* kUnknown = "-";
}

void PlayerInfoController::onCreate() {
    platform::show(fourPlayerWinsRow, match::StaticStrings::isFourPlayerModeEnabled);
    // Kept before any seat's picture replaces it; show falls back to it for a seat without one.
    if (avatar) defaultAvatar_ = avatar->sprite;
}

// 1 win in 8 games is 12.5 and gives "12%", while 3 in 8 is 37.5 and gives "38%".
std::string PlayerInfoController::winRateText(int won, int played) {
    // Also keeps the division below from a zero divisor.
    if (won <= 0 || played <= 0) return "0%";
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const auto percent = static_cast<long>(std::nearbyint(100.0 * won / played));
    return std::to_string(percent) + "%";
}

void PlayerInfoController::ShowPlayerInfo(int index) {
    auto& gm = match::GameManager::Instance();
    if (index == 0) {
        // Drops the id left by a seat shown earlier, or show would offer a friend request in the
        // player's own window.
        befriend_.clear();
        show(gm.avatarMy, gm.nameMy, gm.myPlayerData);
        platform::show(editButton, true);
        return;
    }
    const auto* match = device().findComponent<match::MatchController>(true);
    const auto* seat = match ? match->seatAt(index) : nullptr;
    // No match or no such seat: a window already open stays as it was, with its befriend_.
    if (!seat) {
        platform::Log::warn(platform::cat("player info: no seat ", index));
        return;
    }
    platform::Log::info(platform::cat("Player info ", index));
    // A request needs another person on another phone, so computer seats, one-phone matches and
    // the local player's own seat offer none.
    const bool person = !seat->isBot && !gm.isLocalMultiplayer && seat->id != gm.localPlayerId;
    befriend_ = person ? seat->id : std::string();
    show(seat->avatar, seat->name, seat->data);
}

void PlayerInfoController::ShowPlayerInfo(const platform::Sprite& picture, const std::string& name,
                                          const match::MyPlayerData& data, const std::string& playerId) {
    const auto& gm = match::GameManager::Instance();
    const auto* match = device().findComponent<match::MatchController>(true);
    // The given id counts only if a seat of the current match holds it and is not a computer's.
    const bool person = match && !playerId.empty() && !gm.isLocalMultiplayer && playerId != gm.localPlayerId &&
                        std::any_of(match->seats().begin(), match->seats().end(),
                                    [&](const auto& s) { return s.id == playerId && !s.isBot; });
    // Without an isFriend callback nobody counts as a friend, and the request is offered.
    const bool friendAlready = person && isFriend && isFriend(playerId);
    befriend_ = person && !friendAlready ? playerId : std::string();
    show(picture, name, data);
    // Written after show, which empties the message.
    if (friendAlready) setText(message, "Already friends");
}

void PlayerInfoController::addFriend() {
    if (befriend_.empty()) return;
    platform::show(addFriendButton, false);  // one request per opening
    platform::Dialog::write(message, "Sending the friend request...", platform::Dialog::Tone::Info);
    // The answer may come late. The weak pointer is tested before `this` is touched, and the id is
    // copied because opening another seat's window changes befriend_ in the meantime.
    device().service<match::GameBackend>().addFriend(
        befriend_, [this, alive = std::weak_ptr<int>(alive_), id = befriend_](bool ok, const std::string& error) {
            if (alive.expired()) return;
            if (!ok) platform::Log::warn(platform::cat("friend request refused: ", error));
            if (ok) {
                platform::Dialog::write(message, "Friend request sent.", platform::Dialog::Tone::Success);
            } else {
                platform::Dialog::write(message, "The friend request did not go through. Try again later.",
                                        platform::Dialog::Tone::Error);
            }
            if (ok && onFriendAdded) onFriendAdded(id);
        });
}

void PlayerInfoController::openEditor() {
    close();
    if (editProfile) editProfile();
}

void PlayerInfoController::show(const platform::Sprite& picture, const std::string& name,
                                const match::MyPlayerData& data) {
    // Hidden for everyone here; ShowPlayerInfo(0) turns it on again afterwards.
    platform::show(editButton, false);
    platform::show(addFriendButton, !befriend_.empty());
    setText(message, "");
    if (avatar) avatar->sprite = picture.empty() ? defaultAvatar_ : picture;
    setText(playerName, name);
    if (data.hasData()) {
        const int played = data.GetPlayedGamesCount();
        // Games won is the sum of both modes: 3 two-player and 2 four-player wins in 8 games show
        // 5 won and "62%", from 62.5.
        const int two = data.GetTwoPlayerWins(), four = data.GetFourPlayerWins();
        setText(gamesPlayed, std::to_string(played));
        setText(gamesWon, std::to_string(two + four));
        setText(winRate, winRateText(two + four, played));
        setText(twoPlayerWins, std::to_string(two));
        setText(fourPlayerWins, std::to_string(four));
    } else {
        for (auto* value : {gamesPlayed, gamesWon, winRate, twoPlayerWins, fourPlayerWins}) setText(value, kUnknown);
    }
    platform::show(window, true);
}

void PlayerInfoController::close() { platform::show(window, false); }

}  // namespace matchflow
