#include "online/Matchmaker.hpp"

#include <charconv>
#include <cstdio>

#include "match/GameManager.hpp"
#include "match/rules/MatchEvents.hpp"
#include "matchflow/StaticGameVariablesController.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/realtime/EnetRealtimeClient.hpp"

namespace online {

using match::GameManager;
using platform::cat;
using platform::Log;

namespace {

constexpr const char* kModeNames[] = {"Classic", "Master", "Quick"};
constexpr const char* kTypeNames[] = {"TwoPlayer", "FourPlayer", "Private"};
constexpr int kAvatarCount = matchflow::StaticGameVariablesController::kAvatarCount;

int parseInt(const std::string& text, int fallback) {
    int value = fallback;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() ? value : fallback;
}

platform::Sprite avatarPicture(int index) {
    if (index < 0 || index >= kAvatarCount) index = 0;
    return cat(index + 1 < 10 ? "avatar_0" : "avatar_", index + 1);
}

bool isStart(int code) {
    return code == static_cast<int>(match::rules::MatchEventCode::StartTableMatch) ||
           code == static_cast<int>(match::rules::MatchEventCode::StartPrivateMatch);
}

}  // namespace

Matchmaker& Matchmaker::of(platform::Device& device) {
    if (auto* root = device.findPath(kRoot))
        if (auto* found = root->get<Matchmaker>()) return *found;
    Matchmaker* made = nullptr;
    device.build([&] {
        auto& root = device.createRoot(kRoot);
        device.keepAcrossLoads(root);
        made = &root.addComponent<Matchmaker>();
    });
    return *made;
}

std::string Matchmaker::roomKey(int mode, int type, float payout) {
    char number[32];
    std::snprintf(number, sizeof number, "%.7g", static_cast<double>(payout));
    const auto name = [](const auto& names, int i) { return i >= 0 && i < 3 ? names[i] : "?"; };
    return cat(name(kModeNames, mode), name(kTypeNames, type), number);
}

platform::EnetRealtimeClient* Matchmaker::client() const {
    return dynamic_cast<platform::EnetRealtimeClient*>(device().findService<platform::RealtimeClient>());
}

void Matchmaker::onCreate() {
    auto* rooms = client();
    if (!rooms) return Log::warn("matchmaking: this device has no network room client");
    listeners_ = {
        rooms->addJoinedRoomListener([this](const platform::RoomJoinAnswer& a) { onJoined(a); }),
        rooms->addPlayerJoinedListener([this](const platform::RoomPlayer& p) { onPlayerJoined(p); }),
        rooms->addPlayerLeftListener([this](const platform::RoomPlayer& p) { onPlayerLeft(p); }),
        rooms->addMasterSwitchedListener([this](const platform::RoomPlayer& p) { onMasterSwitched(p); }),
        rooms->addEventListener([this](const platform::RealtimeEvent& e) { onEvent(e); }),
    };
}

void Matchmaker::onDestroy() {
    if (auto* rooms = client())
        for (int id : listeners_) rooms->removeListener(id);
    listeners_.clear();
}

bool Matchmaker::JoinRoomAndStartGame() {
    auto& gm = GameManager::Instance();
    if (gm.currentBetAmount > gm.coinsCount) {
        Log::info("matchmaking: the balance does not cover the entry fee");
        return false;
    }
    if (searching_ && !started_) return true;
    // Still in the room of the last match: leave it before looking for the next.
    if (started_ && client()) client()->leaveRoom();
    searching_ = true;
    started_ = false;
    ++waitGeneration_;
    gm.gameSceneStarted = false;
    gm.requiredPlayers = match::seatsFor(gm.type);
    gm.opponentsIDs = {};
    gm.opponentsNames = {};
    gm.opponentsAvatars = {};
    gm.offlineMode = false;
    gm.isLocalMultiplayer = false;
    Log::info(cat("Join Room: ", roomKey(static_cast<int>(gm.mode), static_cast<int>(gm.type), gm.payoutCoins)));
    startSequence(joinWhenConnected());
    return true;
}

void Matchmaker::cancel() {
    if (!searching_ || started_) return;
    searching_ = false;
    randomJoinPending_ = false;
    ++waitGeneration_;
    stopAllSequences();
    cancelInvoke();
    if (auto* rooms = client()) rooms->leaveRoom();
}

platform::Task Matchmaker::joinWhenConnected() {
    while (!(client() && client()->isInMaster() && client()->isInLobby()))
        co_await platform::seconds(kConnectionPollSeconds);
    const auto& gm = GameManager::Instance();
    randomJoinPending_ = true;
    client()->joinRandomRoom({{"m", roomKey(static_cast<int>(gm.mode), static_cast<int>(gm.type), gm.payoutCoins)}}, 0);
}

platform::Task Matchmaker::createWhenConnected() {
    while (!(client() && client()->isInMaster() && client()->isInLobby())) co_await platform::seconds(0.05);
    const auto& gm = GameManager::Instance();
    platform::RoomOptions options;
    options.maxPlayers = gm.requiredPlayers;
    options.listedKeys = {"m", "v"};
    const auto key = roomKey(static_cast<int>(gm.mode), static_cast<int>(gm.type), gm.payoutCoins);
    options.properties = {{"m", key},
                          {"bt", OnlineManager::instance().generateBotMoves()},
                          {"fp", std::to_string(device().random().range(0, gm.requiredPlayers))}};
    Log::info(cat("Create Room: ", key));
    client()->createRoom({}, std::move(options));
}

void Matchmaker::onJoined(const platform::RoomJoinAnswer& answer) {
    if (!searching_) return;
    auto& gm = GameManager::Instance();
    auto* rooms = client();
    if (!answer.joined) {
        if (randomJoinPending_) {
            randomJoinPending_ = false;
            Log::error("Random join failed");
            startSequence(createWhenConnected());
            return;
        }
        // A created room that the service refused, or a room gone meanwhile: look again.
        Log::warn(cat("Failed to join room: ", answer.reason));
        startSequence(joinWhenConnected());
        return;
    }
    randomJoinPending_ = false;
    if (const auto script = rooms->roomProperty("bt")) {
        Log::debug(cat("room proper   ", *script));
        OnlineManager::instance().extractBotMoves(*script);
    }
    gm.firstPlayerInGame = parseInt(rooms->roomProperty("fp").value_or("0"), 0);
    if (gm.firstPlayerInGame < 0 || gm.firstPlayerInGame >= gm.requiredPlayers) gm.firstPlayerInGame = 0;
    const auto players = rooms->players();
    Log::info(cat("Players in room ", players.size()));
    gm.currentPlayersCount = 1;
    gm.roomOwner = rooms->isMasterClient();
    if (players.size() == 1) {
        startSequence(waitForPlayers());
        startSequence(lookAgainWhileAlone());
        return;
    }
    for (const auto& player : players)
        if (player.actor != rooms->localActor()) seatOpponent(player);
    if (static_cast<int>(players.size()) >= gm.requiredPlayers) rooms->setRoomOpen(false);
    for (std::size_t i = 1; i < players.size(); ++i) seatTaken();
}

void Matchmaker::seatOpponent(const platform::RoomPlayer& player) {
    auto& gm = GameManager::Instance();
    auto* rooms = client();
    const int slot = firstFreeSlot();
    gm.opponentsIDs[slot] = player.nickname;
    gm.opponentsNames[slot] = rooms->playerProperty(player.actor, "name").value_or(player.nickname);
    gm.opponentsAvatars[slot] = avatarPicture(parseInt(rooms->playerProperty(player.actor, "avatarId").value_or("0"), 0));
    Log::info(cat(" Name ", *gm.opponentsNames[slot]));
}

void Matchmaker::onPlayerJoined(const platform::RoomPlayer& player) {
    if (!searching_ || started_) return;
    auto& gm = GameManager::Instance();
    auto* rooms = client();
    Log::info(cat("matchmaking: ", player.nickname, " joined as actor ", player.actor));
    if (static_cast<int>(rooms->players().size()) >= gm.requiredPlayers) rooms->setRoomOpen(false);
    seatOpponent(player);
    seatTaken();
}

// One more seat is taken; the master starts once every seat is.
void Matchmaker::seatTaken() {
    auto& gm = GameManager::Instance();
    ++gm.currentPlayersCount;
    if (!client()->isMasterClient()) return;
    if (gm.currentPlayersCount >= gm.requiredPlayers) {
        StartGame();
    } else {
        startSequence(waitForPlayers());
    }
}

void Matchmaker::onPlayerLeft(const platform::RoomPlayer& player) {
    if (!searching_ || started_) return;
    auto& gm = GameManager::Instance();
    Log::info(cat("PLAYER DISCONNECTED ", player.nickname));
    client()->setRoomOpen(true);
    for (auto& id : gm.opponentsIDs)
        if (id && *id == player.nickname) {
            const auto slot = static_cast<std::size_t>(&id - gm.opponentsIDs.data());
            id.reset();
            gm.opponentsNames[slot].reset();
            gm.opponentsAvatars[slot].reset();
            --gm.currentPlayersCount;
        }
}

void Matchmaker::onMasterSwitched(const platform::RoomPlayer& master) {
    if (!searching_ || started_) return;
    if (master.actor != client()->localActor()) return;
    Log::info("Im new master client");
    GameManager::Instance().roomOwner = true;
    startSequence(waitForPlayers());
}

// Two phones that found no room at the same moment each made one and would wait apart: a
// creator still alone after a while looks for another room, at a time of its own.
platform::Task Matchmaker::lookAgainWhileAlone() {
    const int generation = waitGeneration_;
    co_await platform::seconds(device().random().range(static_cast<float>(kLookAgainMinSeconds), static_cast<float>(kLookAgainMaxSeconds)));
    auto* rooms = client();
    if (generation != waitGeneration_ || started_ || !searching_ || !rooms || !rooms->inRoom()) co_return;
    if (rooms->players().size() != 1) co_return;
    Log::info("matchmaking: nobody came; looking for another room");
    ++waitGeneration_;
    rooms->leaveRoom();
    randomJoinPending_ = true;
    const auto& gm = GameManager::Instance();
    rooms->joinRandomRoom({{"m", roomKey(static_cast<int>(gm.mode), static_cast<int>(gm.type), gm.payoutCoins)}}, 0);
}

// Sequences from an earlier wait stop mattering once the match starts or the search ends.
platform::Task Matchmaker::waitForPlayers() {
    const int generation = waitGeneration_;
    co_await platform::seconds(playerWaitSeconds);
    if (generation != waitGeneration_ || started_ || !searching_) co_return;
    if (!client()->isMasterClient() || !GameManager::Instance().isMultiplayerBot) co_return;
    Log::info("START INVOKE");
    cancelInvoke("StartGameWithBots");
    invoke("StartGameWithBots", kStartWithBotsDelaySeconds, [this] { StartGameWithBots(); });
}

void Matchmaker::StartGameWithBots() {
    if (!client()->isMasterClient()) return Log::info("Not Master client");
    Log::info("Master Client");
    client()->raiseEvent(static_cast<int>(match::rules::MatchEventCode::StartWithBots), {});
    LoadBots();
}

void Matchmaker::LoadBots() {
    auto& gm = GameManager::Instance();
    // No more people: the room takes nobody else while the computer fills it.
    if (client()->isMasterClient()) client()->setRoomOpen(false);
    for (int i = gm.currentPlayersCount - 1; i <= gm.requiredPlayers - 2; ++i) {
        gm.opponentsIDs[static_cast<std::size_t>(i)].reset();
        startSequence(addBot(i, static_cast<float>(i) + device().random().range(0.f, 0.9f)));
    }
}

platform::Task Matchmaker::addBot(int slot, double delay) {
    co_await platform::seconds(delay);
    auto& gm = GameManager::Instance();
    const auto s = static_cast<std::size_t>(slot);
    gm.opponentsAvatars[s] = avatarPicture(device().random().range(0, kAvatarCount - 1));
    gm.opponentsIDs[s] = match::rules::computerSeatId(slot);
    gm.opponentsNames[s] = cat("Computer ", slot + 1);
    seatTaken();
}

void Matchmaker::StartGame() {
    client()->setRoomOpen(false);
    Log::info("calling start function");
    cancelInvoke("StartGameWithBots");
    invoke("startGameScene", kStartDelaySeconds, [this] { startGameScene(); });
}

void Matchmaker::startGameScene() {
    auto& gm = GameManager::Instance();
    if (gm.currentPlayersCount < gm.requiredPlayers) {
        // Somebody left during the countdown: wait for the seat to be taken again.
        if (client()->isMasterClient()) startSequence(waitForPlayers());
        return;
    }
    Log::info("matchmaking: every seat is taken; starting");
    started_ = true;
    ++waitGeneration_;
    gm.roomOwner = true;
    gm.isPlayingWithComputer = true;
    client()->raiseEvent(static_cast<int>(match::rules::MatchEventCode::StartTableMatch), {});
    OnlineManager::instance().LoadGameScene();
}

void Matchmaker::onEvent(const platform::RealtimeEvent& event) {
    if (!searching_) return;
    if (event.code == static_cast<int>(match::rules::MatchEventCode::StartWithBots)) {
        if (!started_) LoadBots();
        return;
    }
    if (!isStart(event.code) || started_) return;
    started_ = true;
    ++waitGeneration_;
    auto& gm = GameManager::Instance();
    gm.roomOwner = false;
    gm.isPlayingWithComputer = false;
    OnlineManager::instance().LoadGameScene();
}

int Matchmaker::firstFreeSlot() const {
    const auto& gm = GameManager::Instance();
    for (std::size_t i = 0; i < gm.opponentsIDs.size(); ++i)
        if (!gm.opponentsIDs[i] || gm.opponentsIDs[i]->empty()) return static_cast<int>(i);
    return 0;
}

}  // namespace online
