#include "matchflow/PlayerInfoController.hpp"

#include <cmath>

#include "match/GameManager.hpp"
#include "match/MyPlayerData.hpp"
#include "match/StaticStrings.hpp"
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
    if (avatar) defaultAvatar_ = avatar->sprite;
}

std::string PlayerInfoController::winRateText(int won, int played) {
    if (won <= 0 || played <= 0) return "0%";
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const auto percent = static_cast<long>(std::nearbyint(100.0 * won / played));
    return std::to_string(percent) + "%";
}

void PlayerInfoController::ShowPlayerInfo(int index) {
    auto& gm = match::GameManager::Instance();
    if (index == 0) return ShowPlayerInfo(gm.avatarMy, gm.nameMy, gm.myPlayerData);
    const auto* seat = gm.seat(index);
    if (!seat) {
        platform::Log::warn(platform::cat("player info: no seat ", index));
        return;
    }
    platform::Log::info(platform::cat("Player info ", index));
    ShowPlayerInfo(seat->avatar, seat->name, seat->data);
}

void PlayerInfoController::ShowPlayerInfo(const platform::Sprite& picture, const std::string& name,
                                          const match::MyPlayerData& data) {
    if (avatar) avatar->sprite = picture.empty() ? defaultAvatar_ : picture;
    setText(playerName, name);
    if (data.hasData()) {
        const int played = data.GetPlayedGamesCount();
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
