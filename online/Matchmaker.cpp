#include "online/Matchmaker.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

#include "match/GameManager.hpp"
#include "match/rules/MatchEvents.hpp"
#include "match/rules/MatchReferee.hpp"
#include "matchflow/StaticGameVariablesController.hpp"
#include "online/OnlineManager.hpp"
#include "online/OpponentSeats.hpp"
#include "online/ReferenceManager.hpp"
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

// A room's stake property ("pc", "betAmount"): an exact decimal amount, else nothing and a warning.
std::optional<platform::Money> roomAmount(const std::optional<std::string>& text, std::string_view key) {
    if (!text) return std::nullopt;
    const auto amount = platform::Money::parse(*text);
    if (!amount)
        Log::warn(cat("matchmaking: the room's ", key, " \"", text->substr(0, 40), "\" is not an amount of coins"));
    return amount;
}

std::optional<match::MyGameMode> modeOf(const std::string& key) {
    for (int m = 0; m < 3; ++m)
        if (key.rfind(kModeNames[m], 0) == 0) return static_cast<match::MyGameMode>(m);
    return std::nullopt;
}

// The table's plan ("t") is what the backend checks each fee of the room against.
platform::PropertyMap expectedRandomRoom() {
    const auto& gm = GameManager::Instance();
    platform::PropertyMap expected{
        {"m", Matchmaker::roomKey(static_cast<int>(gm.mode), static_cast<int>(gm.type), gm.payoutCoins)},
        {"v", Matchmaker::kGameVersion}};
    if (!gm.table.tableId.empty()) expected["t"] = gm.table.tableId;
    return expected;
}

}  // namespace

namespace {
// Where the device's matchmaker is, kept by the matchmaker itself: another object that
// happens to bear its root's name is never taken for it.
struct MatchmakerHome {
    Matchmaker* matchmaker = nullptr;
};
}  // namespace

Matchmaker& Matchmaker::of(platform::Device& device) {
    auto& home = device.service<MatchmakerHome>();
    if (home.matchmaker) return *home.matchmaker;
    device.build([&] {
        auto& root = device.createRoot(kRoot);
        device.keepAcrossLoads(root);
        home.matchmaker = &root.addComponent<Matchmaker>();
    });
    return *home.matchmaker;
}

std::string Matchmaker::roomKey(int mode, int type, platform::Money payout) {
    const auto name = [](const auto& names, int i) { return i >= 0 && i < 3 ? names[i] : "?"; };
    return cat(name(kModeNames, mode), name(kTypeNames, type), payout);
}

std::string Matchmaker::describe(Failure failure) {
    switch (failure) {
        case Failure::None: return {};
        case Failure::NoSuchRoom: return "No private room has that code. Check the code and try again.";
        case Failure::JoinRefused: return "Could not join the room: it is full, closed or gone.";
        case Failure::CreatorLeft: return "The room's creator left. Could not join the room.";
        case Failure::ConnectionLost: return "The connection to the game server was lost.";
        case Failure::NotEnoughCoins: return "Not enough coins for this room's entry fee.";
        case Failure::Unreachable: return "Cannot reach the game server. Check your connection and try again.";
    }
    return {};
}

bool Matchmaker::isPrivate() const { return private_; }

bool Matchmaker::createdPrivateRoom() const { return isPrivate() && !GameManager::Instance().JoinedByID; }

const std::string& Matchmaker::roomCode() const {
    const auto& gm = GameManager::Instance();
    return createdPrivateRoom() ? gm.privateRoomID : gm.privateRoomjoiningId;
}

int Matchmaker::othersInRoom() const {
    auto* rooms = client();
    if (!rooms || !rooms->inRoom()) return 0;
    return static_cast<int>(rooms->players().size()) - 1;
}

bool Matchmaker::waitingWithoutComputers() const {
    return searching_ && !started_ && !starting_ && !isPrivate() && !GameManager::Instance().isMultiplayerBot &&
           device().time() >= waitStartedAt_ + playerWaitSeconds;
}

double Matchmaker::searchSeconds() const { return searching_ ? device().time() - searchStartedAt_ : 0; }

double Matchmaker::waitLeftSeconds() const {
    return std::max(0.0, waitStartedAt_ + playerWaitSeconds - device().time());
}

bool Matchmaker::canStartPrivate() const {
    if (!searching_ || started_ || starting_ || !createdPrivateRoom()) return false;
    auto* rooms = client();
    if (!rooms || !rooms->inRoom() || !rooms->isMasterClient()) return false;
    // The board seats two players face to face or four, one a corner.
    const auto people = rooms->players().size();
    return people == 2 || people == 4;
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
        rooms->addRefusalListener([this](const platform::EventRefusal& r) { onRefused(r); }),
    };
}

void Matchmaker::onDestroy() {
    if (auto* home = device().findService<MatchmakerHome>(); home && home->matchmaker == this)
        home->matchmaker = nullptr;
    if (auto* rooms = client()) {
        for (int id : listeners_) rooms->removeListener(id);
        rooms->onRoomList = nullptr;
    }
    listeners_.clear();
}

// A search lost with its connection ends; a search waiting for the connection goes on, until
// the room service has been out of reach too long to keep the player looking at it.
void Matchmaker::onUpdate() {
    if (connecting() && searchSeconds() >= kReachWaitSeconds) fail(Failure::Unreachable);
    auto* rooms = client();
    const bool inMaster = rooms && rooms->isInMaster();
    if (searching_ && !started_ && wasInMaster_ && !inMaster) fail(Failure::ConnectionLost);
    wasInMaster_ = inMaster;
    if (searching_ && !started_ && rooms && rooms->inRoom()) refreshOpponents();
}

// A player's "name" and "avatarId" reach the room after his arrival: the seats follow them.
void Matchmaker::refreshOpponents() {
    auto& gm = GameManager::Instance();
    auto* rooms = client();
    for (const auto& player : rooms->players()) {
        if (player.actor == rooms->localActor()) continue;
        for (std::size_t slot = 0; slot < gm.opponentsIDs.size(); ++slot) {
            if (gm.opponentsIDs[slot] != player.nickname) continue;
            if (const auto name = rooms->playerProperty(player.actor, "name")) gm.opponentsNames[slot] = *name;
            if (const auto avatar = rooms->playerProperty(player.actor, "avatarId"))
                gm.opponentsAvatars[slot] = avatarPicture(parseInt(*avatar, 0));
        }
    }
}

bool Matchmaker::connecting() const {
    if (!searching_ || started_) return false;
    const auto* rooms = client();
    return !(rooms && (rooms->inRoom() || (rooms->isInMaster() && rooms->isInLobby())));
}

bool Matchmaker::retry() {
    if (failure_ != Failure::Unreachable || !lastSearch_) return false;
    dismissFailure();
    platform::Device::Scope scope(device());
    OnlineManager::instance().connectAgain();
    // A copy: the search started sets lastSearch_ anew, which must not free the one running.
    const auto search = lastSearch_;
    return search();
}

bool Matchmaker::beginSearch(match::MyGameType type) {
    auto& gm = GameManager::Instance();
    // Still in a room (of the last match, or one being searched): leave it first.
    stopWork();
    if (gm.type != match::MyGameType::Private) typeBefore_ = gm.type;
    private_ = type == match::MyGameType::Private;
    searching_ = true;
    started_ = false;
    computerFill_ = false;
    failure_ = Failure::None;
    waitStartedAt_ = searchStartedAt_ = device().time();
    gm.type = type;
    gm.gameSceneStarted = false;
    gm.requiredPlayers = type == match::MyGameType::Private ? kPrivateRoomSeats : match::seatsFor(type);
    gm.currentPlayersCount = 1;
    gm.opponentsIDs = {};
    gm.opponentsNames = {};
    gm.opponentsAvatars = {};
    gm.offlineMode = false;
    gm.isLocalMultiplayer = false;
    gm.roomOwner = false;
    return true;
}

bool Matchmaker::JoinRoomAndStartGame() {
    auto& gm = GameManager::Instance();
    if (gm.currentBetAmount > gm.coinsCount) {
        Log::info("matchmaking: the balance does not cover the entry fee");
        return false;
    }
    if (searching_ && !started_ && !isPrivate()) return true;
    lastSearch_ = [this] { return JoinRoomAndStartGame(); };
    beginSearch(gm.type == match::MyGameType::Private ? typeBefore_ : gm.type);
    Log::info(cat("Join Room: ", expectedRandomRoom().at("m")));
    startSequence(joinWhenConnected());
    return true;
}

bool Matchmaker::CreatePrivateRoom() {
    auto& gm = GameManager::Instance();
    if (gm.currentBetAmount > gm.coinsCount) {
        Log::info("matchmaking: the balance does not cover the entry fee");
        return false;
    }
    lastSearch_ = [this] { return CreatePrivateRoom(); };
    beginSearch(match::MyGameType::Private);
    gm.requiredPlayers = match::seatsFor(typeBefore_);
    gm.JoinedByID = false;
    gm.privateRoomID.clear();
    gm.privateRoomjoiningId.clear();
    creatingPrivate_ = true;
    codeAttempts_ = 0;
    startSequence(createPrivateWhenConnected());
    return true;
}

bool Matchmaker::JoinPrivateByCode(const std::string& code) {
    if (code.empty()) return false;
    lastSearch_ = [this, code] { return JoinPrivateByCode(code); };
    beginSearch(match::MyGameType::Private);
    auto& gm = GameManager::Instance();
    gm.JoinedByID = true;
    gm.privateRoomjoiningId = code;
    startSequence(findByCode(code));
    return true;
}

bool Matchmaker::join(const std::string& roomName) {
    if (roomName.empty()) return false;
    lastSearch_ = [this, roomName] { return join(roomName); };
    beginSearch(match::MyGameType::Private);
    auto& gm = GameManager::Instance();
    gm.JoinedByID = true;
    gm.privateRoomjoiningId = roomName;
    Log::info(cat("Trying to join room: ", roomName));
    startSequence([](Matchmaker& self, std::string name) -> platform::Task {
        while (!(self.client() && self.client()->isInMaster())) co_await platform::seconds(0.05);
        self.client()->joinRoom(name);
    }(*this, roomName));
    return true;
}

bool Matchmaker::cancel() {
    if (!searching_ || started_) return false;
    stopWork();
    searching_ = false;
    return true;
}

// Everything under way stops and the room, or a join on its way, is left.
void Matchmaker::stopWork() {
    // A private search that ends gives the table selection back its player count.
    if (searching_ && !started_ && isPrivate()) GameManager::Instance().type = typeBefore_;
    starting_ = false;
    randomJoinPending_ = false;
    creatingPrivate_ = false;
    ++waitGeneration_;
    stopAllSequences();
    cancelInvoke();
    if (auto* rooms = client()) {
        rooms->onRoomList = nullptr;
        rooms->leaveRoom();
    }
}

void Matchmaker::fail(Failure failure) {
    Log::warn(cat("matchmaking: ", describe(failure)));
    stopWork();
    searching_ = false;
    failure_ = failure;
}

void Matchmaker::dismissFailure() { failure_ = Failure::None; }

platform::Task Matchmaker::joinWhenConnected() {
    while (!(client() && client()->isInMaster() && client()->isInLobby()))
        co_await platform::seconds(kConnectionPollSeconds);
    randomJoinPending_ = true;
    client()->joinRandomRoom(expectedRandomRoom(), 0);
}

std::string Matchmaker::newRoomCode() { return std::to_string(device().random().range(1000, 10000)); }

platform::Task Matchmaker::createPrivateWhenConnected() {
    while (!(client() && client()->isInMaster() && client()->isInLobby())) co_await platform::seconds(0.05);
    auto& gm = GameManager::Instance();
    const auto code = newRoomCode();
    ++codeAttempts_;
    gm.privateRoomID = code;
    platform::RoomOptions options;
    options.maxPlayers = gm.requiredPlayers;
    options.listedKeys = {"pc", "betAmount", "privateRoom", "m", "v"};
    // "m" names the rule set, which the joiners play by and the room checks the match with.
    options.properties = {
        {"pc", gm.payoutCoins.text()},
        {"betAmount", gm.currentBetAmount.text()},
        {"privateRoom", "true"},
        {"m", roomKey(static_cast<int>(gm.mode), static_cast<int>(match::MyGameType::Private), gm.payoutCoins)},
        {"v", kGameVersion},
        {"seats", std::to_string(gm.requiredPlayers)}};
    Log::info(cat("Private room name: ", code));
    client()->createRoom(code, std::move(options));
}

// The code is looked up in the lobby's list, which tells the room's stake before joining.
platform::Task Matchmaker::findByCode(std::string code) {
    const double deadline = device().time() + kRoomListSeconds;
    while (!(client() && client()->isInMaster() && client()->isInLobby()) && device().time() < deadline)
        co_await platform::seconds(0.05);
    auto* rooms = client();
    // Never reached rather than lost: the player is offered to try again.
    if (!rooms || !rooms->isInLobby()) co_return fail(Failure::Unreachable);
    bool listed = false;
    rooms->onRoomList = [&listed](const std::vector<platform::RoomListing>&) { listed = true; };
    rooms->requestRoomList();
    co_await platform::until([&] { return listed || device().time() >= deadline; });
    rooms->onRoomList = nullptr;
    if (!listed) co_return fail(Failure::ConnectionLost);
    if (rooms->roomList().empty()) Log::info("no rooms");
    for (const auto& room : rooms->roomList()) {
        if (room.name != code) continue;
        const auto property = [&](const char* key) -> std::optional<std::string> {
            const auto at = room.properties.find(key);
            return at == room.properties.end() ? std::nullopt : std::optional<std::string>(at->second);
        };
        if (!property("pc")) continue;  // a room of another kind that happens to bear the name
        auto& gm = GameManager::Instance();
        const auto fee = property("privateRoom") == std::optional<std::string>("true")
                             ? roomAmount(property("betAmount"), "betAmount")
                             : std::nullopt;
        const auto payout = roomAmount(property("pc"), "pc");
        if (!payout) continue;
        const auto bet = fee ? *fee : platform::Money::fromUnits(payout->units() / 2);
        Log::info("pc");
        if (bet > gm.coinsCount) co_return fail(Failure::NotEnoughCoins);
        gm.payoutCoins = gm.currentWinningAmount = *payout;
        gm.currentBetAmount = bet;
        rooms->joinRoom(code);
        co_return;
    }
    fail(Failure::NoSuchRoom);
}

// A private room carries its stake and rule set; whoever joins plays for them.
void Matchmaker::readRoomStake() {
    auto& gm = GameManager::Instance();
    auto* rooms = client();
    if (const auto payout = roomAmount(rooms->roomProperty("pc"), "pc")) {
        gm.payoutCoins = gm.currentWinningAmount = *payout;
        Log::info(cat("payout of the room ", *payout));
    }
    if (const auto fee = roomAmount(rooms->roomProperty("betAmount"), "betAmount")) gm.currentBetAmount = *fee;
    if (const auto mode = modeOf(rooms->roomProperty("m").value_or(""))) gm.mode = *mode;
    // A room of an older game names no seats: it holds the most a private room may.
    const int seats = parseInt(rooms->roomProperty("seats").value_or(""), kPrivateRoomSeats);
    gm.requiredPlayers = seats == 2 || seats == 4 ? seats : kPrivateRoomSeats;
}

platform::Task Matchmaker::createWhenConnected() {
    while (!(client() && client()->isInMaster() && client()->isInLobby())) co_await platform::seconds(0.05);
    const auto& gm = GameManager::Instance();
    platform::RoomOptions options;
    options.maxPlayers = gm.requiredPlayers;
    options.listedKeys = {"m", "v", "t"};
    options.properties = expectedRandomRoom();
    options.properties["fp"] = std::to_string(device().random().range(0, gm.requiredPlayers));
    Log::info(cat("Create Room: ", options.properties["m"]));
    client()->createRoom({}, std::move(options));
}

void Matchmaker::onJoined(const platform::RoomJoinAnswer& answer) {
    if (!searching_) return;
    auto& gm = GameManager::Instance();
    auto* rooms = client();
    if (!answer.joined) {
        if (creatingPrivate_ && codeAttempts_ < kCodeAttempts) {
            // Most likely the code is taken by another room: another code.
            Log::warn(cat("Failed to create room: ", answer.reason));
            startSequence(createPrivateWhenConnected());
            return;
        }
        if (isPrivate()) {
            Log::warn(cat("Failed to join room: ", answer.reason));
            return fail(Failure::JoinRefused);
        }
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
    creatingPrivate_ = false;
    if (isPrivate()) {
        readRoomStake();
        if (gm.JoinedByID && gm.currentBetAmount > gm.coinsCount) return fail(Failure::NotEnoughCoins);
        if (!gm.JoinedByID) gm.privateRoomID = answer.room;
        Log::info(gm.JoinedByID ? "Joined by id!" : "Joined and created");
    }
    gm.firstPlayerInGame = parseInt(rooms->roomProperty("fp").value_or("0"), 0);
    if (gm.firstPlayerInGame < 0 || gm.firstPlayerInGame >= gm.requiredPlayers) gm.firstPlayerInGame = 0;
    const auto players = rooms->players();
    Log::info(cat("Players in room ", players.size()));
    gm.currentPlayersCount = 1;
    gm.roomOwner = rooms->isMasterClient();
    if (players.size() == 1 && !isPrivate()) {
        startSequence(waitForPlayers());
        startSequence(lookAgainWhileAlone());
        return;
    }
    for (const auto& player : players)
        if (player.actor != rooms->localActor()) seatOpponent(player);
    closeIfFull();
    seatTaken();
}

bool Matchmaker::seatOpponent(const platform::RoomPlayer& player) {
    auto& gm = GameManager::Instance();
    auto* rooms = client();
    const auto taken = OpponentSeats::seatPerson(gm.opponentsIDs, player.nickname, gm.requiredPlayers);
    if (taken.slot < 0) {
        Log::warn(cat("matchmaking: no free seat for ", player.nickname));
        return false;
    }
    const auto slot = static_cast<std::size_t>(taken.slot);
    gm.opponentsNames[slot] = rooms->playerProperty(player.actor, "name").value_or(player.nickname);
    gm.opponentsAvatars[slot] =
        avatarPicture(parseInt(rooms->playerProperty(player.actor, "avatarId").value_or("0"), 0));
    Log::info(cat(" Name ", *gm.opponentsNames[slot], taken.newSeat ? "" : " (in a computer's place)"));
    return taken.newSeat;
}

void Matchmaker::onPlayerJoined(const platform::RoomPlayer& player) {
    if (!searching_ || started_) return;
    Log::info(cat("matchmaking: ", player.nickname, " joined as actor ", player.actor));
    closeIfFull();
    // He came while the computers were being seated (his arrival crossed the 173): a computer
    // gave way, so the seats stay as many.
    if (seatOpponent(player)) seatTaken();
}

// One more seat is taken; the master starts once every seat is.
void Matchmaker::seatTaken() {
    auto& gm = GameManager::Instance();
    countSeats();
    waitStartedAt_ = device().time();
    // A private room starts when its creator says so.
    if (isPrivate() || !client()->isMasterClient()) return;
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
    // A room filling up with computers takes nobody new: a computer takes the seat left.
    if (!computerFill_ && client()->isMasterClient()) client()->setRoomOpen(true);
    for (auto& id : gm.opponentsIDs)
        if (id && *id == player.nickname) {
            const auto slot = static_cast<std::size_t>(&id - gm.opponentsIDs.data());
            id.reset();
            gm.opponentsNames[slot].reset();
            gm.opponentsAvatars[slot].reset();
            if (computerFill_) startSequence(addBot(static_cast<int>(slot), 1 + device().random().range(0.f, 0.9f)));
        }
    countSeats();
}

void Matchmaker::countSeats() {
    auto& gm = GameManager::Instance();
    const int slots = std::min(gm.requiredPlayers - 1, static_cast<int>(gm.opponentsIDs.size()));
    gm.currentPlayersCount = 1;
    for (int slot = 0; slot < slots; ++slot)
        if (const auto& id = gm.opponentsIDs[static_cast<std::size_t>(slot)]; id && !id->empty())
            ++gm.currentPlayersCount;
}

// Every other person in the room, in the slots he holds here and anybody not seated yet after
// them, then, in a room filled with computers, computer seat k in each slot k left: the room
// seats its people and rules::computerSeatIds(people, seats), and a phone that hears the start
// has heard every arrival and departure before it, so every phone names the seats alike.
void Matchmaker::settleSeats() {
    auto& gm = GameManager::Instance();
    auto* rooms = client();
    const auto present = rooms->players();
    std::vector<platform::RoomPlayer> people;
    const auto seated = [&](const std::string& id) {
        return std::any_of(people.begin(), people.end(), [&](const auto& p) { return p.nickname == id; });
    };
    for (int slot = 0; slot < static_cast<int>(gm.opponentsIDs.size()); ++slot) {
        if (!OpponentSeats::heldByPerson(gm.opponentsIDs, slot)) continue;
        const auto& id = *gm.opponentsIDs[static_cast<std::size_t>(slot)];
        for (const auto& p : present)
            if (p.nickname == id && p.actor != rooms->localActor() && !seated(id)) people.push_back(p);
    }
    for (const auto& p : present)
        if (p.actor != rooms->localActor() && !seated(p.nickname)) people.push_back(p);
    const auto avatarsBefore = gm.opponentsAvatars;
    const auto idsBefore = gm.opponentsIDs;
    gm.opponentsIDs = {};
    gm.opponentsNames = {};
    gm.opponentsAvatars = {};
    for (const auto& p : people) seatOpponent(p);
    if (computerFill_) {
        const int slots = std::min(gm.requiredPlayers - 1, static_cast<int>(gm.opponentsIDs.size()));
        for (int slot = static_cast<int>(people.size()); slot < slots; ++slot) {
            const auto s = static_cast<std::size_t>(slot);
            gm.opponentsIDs[s] = match::rules::computerSeatId(slot);
            gm.opponentsNames[s] = cat("Computer ", slot + 1);
            // The picture the screen showed for this computer stays.
            gm.opponentsAvatars[s] = idsBefore[s] == gm.opponentsIDs[s] && avatarsBefore[s]
                                         ? *avatarsBefore[s]
                                         : avatarPicture(device().random().range(0, kAvatarCount - 1));
        }
    }
    countSeats();
}

void Matchmaker::onMasterSwitched(const platform::RoomPlayer& master) {
    if (!searching_ || started_) return;
    // The creator of a private room left before starting it: the room is over for everyone.
    if (isPrivate()) return fail(Failure::CreatorLeft);
    if (master.actor != client()->localActor()) return;
    Log::info("Im new master client");
    GameManager::Instance().roomOwner = true;
    waitStartedAt_ = device().time();
    startSequence(waitForPlayers());
}

// Two phones that found no room at the same moment each made one and would wait apart: a
// creator still alone after a while looks for another room, at a time of its own.
platform::Task Matchmaker::lookAgainWhileAlone() {
    const int generation = waitGeneration_;
    co_await platform::seconds(
        device().random().range(static_cast<float>(kLookAgainMinSeconds), static_cast<float>(kLookAgainMaxSeconds)));
    const auto stillAlone = [this, generation] {
        auto* rooms = client();
        return generation == waitGeneration_ && !started_ && searching_ && rooms && rooms->inRoom() &&
               rooms->players().size() == 1;
    };
    if (!stillAlone()) co_return;
    // Somebody may be joining this room right now: once the service answers a question asked
    // now, any arrival it saw before has been heard, and the room is left only if nobody came.
    const auto ticket = client()->requestRoomList();
    co_await platform::until([this, ticket] { return !client() || client()->answered(ticket); });
    if (!stillAlone()) co_return;
    auto* rooms = client();
    Log::info("matchmaking: nobody came; looking for another room");
    ++waitGeneration_;
    rooms->leaveRoom();
    randomJoinPending_ = true;
    rooms->joinRandomRoom(expectedRandomRoom(), 0);
}

// Sequences from an earlier wait stop mattering once the match starts or the search ends.
platform::Task Matchmaker::waitForPlayers() {
    const int generation = waitGeneration_;
    co_await platform::seconds(waitLeftSeconds());
    if (generation != waitGeneration_ || started_ || !searching_ || computerFill_) co_return;
    if (!client()->isMasterClient() || !GameManager::Instance().isMultiplayerBot) co_return;
    // The wait is over: the computer fills this room, so a lone creator stops looking elsewhere.
    ++waitGeneration_;
    Log::info("START INVOKE");
    cancelInvoke("StartGameWithBots");
    invoke("StartGameWithBots", kStartWithBotsDelaySeconds, [this] { StartGameWithBots(); });
}

// The room fills up only once it agrees (the operator allows computers, the wait is over on
// its clock); every phone, this one too, seats the computers when the room relays it.
void Matchmaker::StartGameWithBots() {
    if (!client()->isMasterClient()) return Log::info("Not Master client");
    Log::info("Master Client");
    client()->raiseEvent(static_cast<int>(match::rules::MatchEventCode::StartWithBots), {},
                         platform::Audience::Everyone);
}

void Matchmaker::closeIfFull() {
    auto* rooms = client();
    if (rooms->isMasterClient() && static_cast<int>(rooms->players().size()) >= GameManager::Instance().requiredPlayers)
        rooms->setRoomOpen(false);
}

void Matchmaker::onRefused(const platform::EventRefusal& refusal) {
    if (!searching_ || started_) return;
    using Refusal = match::rules::Refusal;
    if (refusal.code == static_cast<int>(match::rules::MatchEventCode::StartWithBots)) {
        Log::info(cat("matchmaking: the room will not take computer players yet: ", refusal.reason));
        if (refusal.refusal == static_cast<int>(Refusal::ComputerSeatsOff)) {
            // The operator switched them off meanwhile: the search goes on for people.
            GameManager::Instance().isMultiplayerBot = false;
        } else if (!computerFill_) {
            invoke("StartGameWithBots", kComputerFillRetrySeconds, [this] { StartGameWithBots(); });
        }
        return;
    }
    if (isStart(refusal.code)) {
        Log::warn(cat("matchmaking: the room did not start the match: ", refusal.reason));
        starting_ = false;
        fail(Failure::JoinRefused);
    }
}

void Matchmaker::LoadBots() {
    auto& gm = GameManager::Instance();
    computerFill_ = true;
    // No more people: the room takes nobody else while the computer fills it.
    if (client()->isMasterClient()) client()->setRoomOpen(false);
    // Every slot no person holds, also one a leaver freed below the others.
    for (int i = 0; i <= gm.requiredPlayers - 2; ++i) {
        if (OpponentSeats::heldByPerson(gm.opponentsIDs, i)) continue;
        gm.opponentsIDs[static_cast<std::size_t>(i)].reset();
        startSequence(addBot(i, static_cast<float>(i) + device().random().range(0.f, 0.9f)));
    }
    countSeats();
}

platform::Task Matchmaker::addBot(int slot, double delay) {
    co_await platform::seconds(delay);
    auto& gm = GameManager::Instance();
    // A person who arrived meanwhile sits there and was counted when he came.
    if (!OpponentSeats::seatComputer(gm.opponentsIDs, slot))
        co_return Log::info(cat("matchmaking: a person took seat ", slot + 1));
    const auto s = static_cast<std::size_t>(slot);
    gm.opponentsAvatars[s] = OnlineManager::computerPicture();
    gm.opponentsNames[s] = cat("Computer ", slot + 1);
    seatTaken();
}

void Matchmaker::StartGamePrivate() {
    if (!canStartPrivate()) return;
    StartGame();
}

void Matchmaker::StartGame() {
    starting_ = true;
    client()->setRoomOpen(false);
    Log::info("calling start function");
    cancelInvoke("StartGameWithBots");
    // Asked after the close: once its answer is here, so is every arrival and departure the
    // room saw before it, however slow the network (the room lists those to this phone first).
    const auto ticket = client()->requestRoomList();
    startSequence(startAfterCountdown(ticket, ++startGeneration_));
}

platform::Task Matchmaker::startAfterCountdown(std::uint64_t answerTicket, int generation) {
    co_await platform::seconds(kStartDelaySeconds);
    co_await platform::until([this, answerTicket] { return client() && client()->answered(answerTicket); });
    if (generation == startGeneration_) startGameScene();
}

void Matchmaker::startGameScene() {
    auto& gm = GameManager::Instance();
    starting_ = false;
    if (isPrivate()) {
        const auto people = client()->players().size();
        if (people != 2 && people != 4) {
            // Somebody left during the countdown: the creator starts again when he likes.
            client()->setRoomOpen(true);
            return;
        }
        gm.requiredPlayers = static_cast<int>(people);
    } else {
        settleSeats();
        if (gm.currentPlayersCount < gm.requiredPlayers) {
            // Somebody left during the countdown: wait for the seat to be taken again.
            if (client()->isMasterClient()) startSequence(waitForPlayers());
            return;
        }
    }
    Log::info("matchmaking: every seat is taken; starting");
    // This phone starts too once the room relays the start: the room may refuse it.
    client()->raiseEvent(static_cast<int>(isPrivate() ? match::rules::MatchEventCode::StartPrivateMatch
                                                      : match::rules::MatchEventCode::StartTableMatch),
                         {}, platform::Audience::Everyone);
}

// A private room's winning is the pot of the people present less the service charge; its
// fee is paid at the terms of the table it was made from.
void Matchmaker::loadMatch() {
    auto& gm = GameManager::Instance();
    settleSeats();
    // The table selection may have set its own player count meanwhile.
    // A private room's fee is its stake, booked under the room this phone sits in, for the
    // people it starts with.
    if (isPrivate()) {
        gm.type = match::MyGameType::Private;
        gm.table = match::TableChoice::privateRoom(client()->roomName(), gm.currentBetAmount, gm.requiredPlayers);
    }
    OnlineManager::instance().LoadGameScene();
    if (isPrivate()) {
        gm.currentPlayersCount = gm.requiredPlayers;
        ReferenceManager::ChangeWinningAmountManually(gm.currentBetAmount, gm.requiredPlayers);
        Log::info("Private table");
    }
}

void Matchmaker::onEvent(const platform::RealtimeEvent& event) {
    if (!searching_) return;
    if (event.code == static_cast<int>(match::rules::MatchEventCode::DiceCommitted)) return noteCommitment(event);
    if (event.code == static_cast<int>(match::rules::MatchEventCode::StartWithBots)) {
        if (!started_ && !computerFill_) LoadBots();
        return;
    }
    if (!isStart(event.code) || started_) return;
    auto& gm = GameManager::Instance();
    const bool mine = event.senderActor == client()->localActor();
    if (isPrivate()) {
        const auto people = client()->players().size();
        if (people != 2 && people != 4)
            return Log::warn(cat("matchmaking: a private start with ", people, " people refused"));
        gm.requiredPlayers = static_cast<int>(people);
    }
    started_ = true;
    starting_ = false;
    ++waitGeneration_;
    gm.roomOwner = mine;
    gm.isPlayingWithComputer = mine;
    loadMatch();
}

// The room's match id (the backend's claims name it) and what its dice are committed to, told
// just before the start.
void Matchmaker::noteCommitment(const platform::RealtimeEvent& event) {
    const auto* text = std::get_if<std::string>(&event.content);
    const auto commitment = text ? match::rules::decodeCommitment(*text) : std::nullopt;
    if (event.senderActor != 0 || !commitment) return Log::warn("matchmaking: a dice commitment not from the room");
    auto& gm = GameManager::Instance();
    gm.matchId = commitment->matchId;
    gm.diceCommitment = commitment->commitment;
}

}  // namespace online
