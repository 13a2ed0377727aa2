#include "online/OnlineManager.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "match/CoinLedger.hpp"
#include "match/GameManager.hpp"
#include "matchflow/StaticGameVariablesController.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"

namespace online {

using match::GameManager;
using platform::cat;
using platform::Log;

namespace {

std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto at = text.find(sep);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

template <class T>
bool parseNumber(std::string_view piece, T& out) {
    const char* end = piece.data() + piece.size();
    auto [ptr, ec] = std::from_chars(piece.data(), end, out);
    return !piece.empty() && ec == std::errc{} && ptr == end;
}

std::vector<platform::Sprite> scenesAvatarList() {
    std::vector<platform::Sprite> names;
    for (int i = 1; i <= matchflow::StaticGameVariablesController::kAvatarCount; ++i)
        names.push_back(cat(i < 10 ? "avatar_0" : "avatar_", i));
    return names;
}

// Hard computer seats roll 4-6 three times in four; otherwise every face is alike.
int drawScriptValue(platform::Random& random, const GameManager& gm) {
    if (!gm.isHard) return random.range(1, 7);
    const float x = random.range(0.f, 10.f);
    return x <= 7.5f ? random.range(4, 7) : random.range(1, 4);
}

}  // namespace

std::string OnlineManager::generateBotMoves() {
    auto& gm = GameManager::Instance();
    auto& random = platform::Device::current().random();
    gm.isPlayingWithComputer = true;

    std::string text;
    int sixesInARow = 0;
    for (int i = 0; i < kScriptLength; ++i) {
        int value = drawScriptValue(random, gm);
        if (value == 6) {
            if (sixesInARow == 2) {
                value = random.range(1, 6);
                sixesInARow = 1;
            } else {
                ++sixesInARow;
            }
        } else {
            sixesInARow = 0;
        }
        if (i > 0) text += ',';
        text += std::to_string(value);
    }
    text += ';';
    // Delays are written with "." whatever the locale: the script travels between phones.
    const float low = std::max(gm.playerTime / 10.f, 1.5f);
    const float high = gm.playerTime * 0.125f;
    for (int i = 0; i < kScriptLength; ++i) {
        if (i > 0) text += ',';
        text += cat(random.range(low, high));
    }
    Log::debug(cat("BotMoves   ", text));
    return text;
}

bool OnlineManager::extractBotMoves(std::string_view data) {
    auto& gm = GameManager::Instance();
    const auto halves = split(data, ';');
    std::vector<int> values;
    std::vector<float> delays;
    bool ok = halves.size() == 2;
    if (ok)
        for (auto piece : split(halves[0], ',')) {
            int v = 0;
            if (!parseNumber(piece, v) || v < 1 || v > 6) {
                ok = false;
                break;
            }
            values.push_back(v);
        }
    if (ok)
        for (auto piece : split(halves[1], ',')) {
            float d = 0;
            if (!parseNumber(piece, d) || !std::isfinite(d) || d < 0) {
                ok = false;
                break;
            }
            delays.push_back(d);
        }
    if (!ok || values.empty()) {
        Log::warn("bot script refused: it is not 'values;delays' of dice values 1-6 and non-negative decimal delays");
        return false;
    }
    gm.botDiceValues = std::move(values);
    gm.botDelays = std::move(delays);
    Log::debug(cat("botDiceValues   ", gm.botDiceValues[0], " 1  ",
                   gm.botDiceValues.size() > 1 ? gm.botDiceValues[1] : 0));
    return true;
}

OnlineManager& OnlineManager::instance() { return platform::Device::current().service<OnlineManager>(); }

void OnlineManager::fillEmptySeats(const std::string& namePrefix) {
    auto& gm = GameManager::Instance();
    auto& random = platform::Device::current().random();
    gm.requiredPlayers = match::seatsFor(gm.type);
    Log::info(cat("Required Player    ", gm.requiredPlayers));
    std::vector<platform::Sprite> avatars;
    if (auto* shared = matchflow::StaticGameVariablesController::find()) avatars = shared->avatars;
    // Started from the menu the game scene is not loaded yet: the scene's own list then.
    if (avatars.empty()) avatars = scenesAvatarList();
    for (int i = 0; i <= gm.requiredPlayers - 2 && i < static_cast<int>(gm.opponentsIDs.size()); ++i) {
        if (gm.opponentsIDs[i] && !gm.opponentsIDs[i]->empty()) continue;
        // The last picture of the list is never given to a computer seat, nor the player's own.
        std::vector<platform::Sprite> choices(avatars.begin(), avatars.empty() ? avatars.end() : avatars.end() - 1);
        std::erase(choices, gm.avatarMy);
        const int count = static_cast<int>(choices.size());
        gm.opponentsAvatars[i] = count >= 1 ? choices[random.range(0, count)] : platform::Sprite{};
        gm.opponentsIDs[i] = cat(match::PlayerObject::kBotMarker, i);
        gm.opponentsNames[i] = cat(namePrefix, i + 1);
    }
}

void OnlineManager::PlayofflineMode() {
    auto& gm = GameManager::Instance();
    gm.isLocalMultiplayer = true;
    extractBotMoves(generateBotMoves());
    fillEmptySeats("Computer ");
    LoadGameScene();
}

void OnlineManager::PlayOfflineWithReal() {
    auto& gm = GameManager::Instance();
    gm.isPlayingWithComputer = false;
    gm.isLocalMultiplayer = true;
    fillEmptySeats("Player ");
    LoadGameScene();
}

void OnlineManager::LoadGameScene() {
    auto& gm = GameManager::Instance();
    auto& device = platform::Device::current();
    gm.GameScene = kGameScene;
    if (gm.gameSceneStarted) return;
    device.loadScene(gm.GameScene);
    gm.gameSceneStarted = true;
    if (!gm.isLocalMultiplayer) device.service<match::CoinLedger>().DeductCoins(gm.currentBetAmount);
}

}  // namespace online
