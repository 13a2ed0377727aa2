#include "apps/sim/SimTable.hpp"

#include <algorithm>

#include "match/GameManager.hpp"
#include "match/LudoGameController.hpp"
#include "match/rules/MatchEvents.hpp"
#include "matchflow/AutoPlayer.hpp"
#include "matchflow/GameGUIController.hpp"
#include "online/Matchmaker.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/fairdice/FairDraws.hpp"
#include "scenes/GameSceneBuilder.hpp"
#include "server/rooms/InProcessRealtimeClient.hpp"

namespace apps {

using match::GameManager;
using platform::cat;

SimTable::SimTable(const Setup& setup) {
    const int phones = setup.kind == SimKind::Online ? setup.humans : 1;
    // The pairs start with null pointers, so the first `controller` call for a phone makes a
    // search.
    controllers_.resize(phones);
    for (int d = 0; d < phones; ++d) {
        // The phone's index is the salt, so the phones of one match get different seeds, and the
        // same match seed gives them again.
        devices_.push_back(std::make_unique<platform::Device>(
            platform::Device::Options{cat("device", d), mixSeed(setup.seed, static_cast<std::uint64_t>(d)), {}, true}));
        platform::Device& dev = *devices_.back();
        platform::Device::Scope scope(dev);
        dev.installService<match::MatchObserver>(std::make_unique<MatchRecorder>(
            dev, d, setup.transcript, setup.seed, setup.kind == SimKind::Local, &tally_));
        scenes::GameSceneBuilder::registerScenes(dev);
        auto& gm = GameManager::Instance();
        gm.mode = setup.mode;
        gm.type = setup.seats == 2 ? match::MyGameType::TwoPlayer : match::MyGameType::FourPlayer;
    }
    if (setup.kind == SimKind::Online) {
        seatOnline(setup);
    } else {
        platform::Device::Scope scope(device(0));
        auto& gm = GameManager::Instance();
        gm.localPlayerId = "me";
        gm.nameMy = "Me";
        gm.avatarMy = "avatar_01";
        if (setup.kind == SimKind::Computer) {
            gm.offlineMode = true;
            gm.roomOwner = true;
            online::OnlineManager::instance().PlayofflineMode();
        } else {
            online::OnlineManager::instance().PlayOfflineWithReal();
        }
    }
    startScenes(setup);
}

// Defined here because the header only forward-declares `Device`, and destroying the `unique_ptr`
// elements needs the complete type.
SimTable::~SimTable() = default;

void SimTable::seatOnline(const Setup& setup) {
    // People "p0".."pH-1" on their own phones; the remaining seats are computer seats.
    std::vector<std::string> people;
    for (int d = 0; d < setup.humans; ++d) people.push_back(cat("p", d));
    // The computer seats as the room names them when it fills up.
    const std::vector<std::string> bots = match::rules::computerSeatIds(setup.humans, setup.seats);
    // The room decides the match: its dice seed comes from the run's seed, so a seed replays.
    server::RoomPolicy policy;
    policy.computerSeats = true;
    policy.computerWaitSeconds = 0;
    rooms_.setPolicy(policy);
    rooms_.setSeedSource([seed = mixSeed(setup.seed, 77), draws = std::uint64_t{0}]() mutable {
        platform::FairDraws::Seed roomSeed{};
        for (auto& byte : roomSeed) byte = static_cast<std::uint8_t>(mixSeed(seed, draws++) & 0xff);
        return roomSeed;
    });
    std::vector<server::InProcessRealtimeClient*> clients;
    for (int d = 0; d < phones(); ++d) {
        platform::Device::Scope scope(device(d));
        auto client = std::make_unique<server::InProcessRealtimeClient>(rooms_, device(d), people[d]);
        clients.push_back(client.get());
        clients_.push_back(client.get());
        device(d).installService<platform::RealtimeClient>(std::move(client));
    }
    // The room is made for its table, as the matchmaking makes it.
    const int firstSeat = static_cast<int>(mixSeed(setup.seed, 99) % static_cast<std::uint64_t>(setup.seats));
    server::RoomOptions options;
    options.maxPlayers = setup.seats;
    {
        platform::Device::Scope scope(device(0));
        const auto& gm = GameManager::Instance();
        options.properties = {
            {"m", online::Matchmaker::roomKey(static_cast<int>(gm.mode), static_cast<int>(gm.type), gm.payoutCoins)},
            {"fp", std::to_string(firstSeat)}};
    }
    clients[0]->createRoom("table", options);
    step();
    for (int d = 1; d < phones(); ++d) clients[d]->joinRoom("table");
    runUntil(
        [&] {
            return std::all_of(clients.begin(), clients.end(), [&](auto* c) {
                return c->inRoom() && static_cast<int>(c->players().size()) == phones();
            });
        },
        5);

    startRoomMatch(*clients[0], setup.humans < setup.seats);
    const auto* match = rooms_.match("table");
    for (int d = 0; d < phones(); ++d) {
        platform::Device::Scope scope(device(d));
        auto& gm = GameManager::Instance();
        if (match) {
            gm.matchId = match->matchId();
            gm.diceCommitment = match->commitment();
        }
        gm.localPlayerId = people[d];
        gm.nameMy = cat("Player ", d + 1);
        gm.avatarMy = cat("avatar_0", d + 1);
        gm.firstPlayerInGame = firstSeat;
        gm.roomOwner = d == 0;
        gm.isPlayingWithComputer = d == 0;
        std::vector<std::string> others;
        for (const auto& id : people)
            if (id != people[d]) others.push_back(id);
        others.insert(others.end(), bots.begin(), bots.end());
        for (std::size_t i = 0; i < others.size() && i < gm.opponentsIDs.size(); ++i) {
            gm.opponentsIDs[i] = others[i];
            gm.opponentsNames[i] = others[i].find("_BOT") == 0 ? cat("Computer ", i + 1) : others[i];
            gm.opponentsAvatars[i] = "avatar_01";
        }
        online::OnlineManager::instance().LoadGameScene();
    }
}

// What the master of a table room tells the room before the match, as the matchmaking does.
void SimTable::startRoomMatch(server::InProcessRealtimeClient& master, bool computerSeats) {
    platform::Device::Scope scope(device(0));
    if (computerSeats) master.raiseEvent(match::rules::StartWithBots, {});
    master.raiseEvent(match::rules::StartTableMatch, {});
}

void SimTable::startScenes(const Setup& setup) {
    step();  // the scene loads at the end of this frame
    for (int d = 0; d < phones(); ++d) {
        platform::Device::Scope scope(device(d));
        // Nobody looks at a simulated board: trails would only cost time.
        if (auto* board = device(d).findComponent<match::LudoGameController>(true))
            board->BlueTrail = board->RedTrail = board->GreenTrail = board->YellowTrail = nullptr;
        // Without the automatic player the scenes still load, but the people's moves are left to
        // the caller.
        if (!setup.autoplay) continue;
        if (auto* root = device(d).findActive(scenes::GameSceneBuilder::kName))
            root->addChild("AutoPlayer").addComponent<matchflow::AutoPlayer>(mixSeed(setup.seed, 1000 + d));
    }
}

matchflow::GameGUIController* SimTable::controller(int d) {
    // The game scene stays loaded while a phone plays; once it leaves, look again. Asked every
    // frame, so the search stays out of the way of the answer.
    const auto& cached = controllers_[d];
    // The count of scene loads is compared before the pointer is used, since a pointer found in an
    // earlier scene may no longer be valid. A null result is not trusted either, so a missing
    // controller is searched for again on the next call.
    if (cached.first && cached.second == device(d).sceneLoads()) return cached.first;
    return findController(d);
}

matchflow::GameGUIController* SimTable::findController(int d) {
    auto& cached = controllers_[d];
    cached.first = device(d).findComponent<matchflow::GameGUIController>(true);
    // Stored even when nothing was found; the null pointer alone makes `controller` search again.
    cached.second = device(d).sceneLoads();
    return cached.first;
}

void SimTable::step() {
    double frame = kMaxJump;
    for (auto& dev : devices_) frame = std::min(frame, dev->idleAwareFrame(kMotionFrame, kMaxJump));
    // A message on its way is delivered in the receiver's next frame: no long jump past it.
    for (auto* client : clients_)
        if (client->sendsHeld() || (client->connected() && rooms_.pendingDeliveries(client->peer()) > 0))
            frame = std::min(frame, kMessageFrame);
    // Nor past the room's next step of its own.
    if (!devices_.empty()) frame = std::min(frame, std::max(kMessageFrame, rooms_.nextDue() - now()));
    for (auto& dev : devices_) dev->step(frame);
}

// Phone 0 can speak for all because `step` advances the phones by equal frames.
double SimTable::now() { return device(0).time(); }

bool SimTable::finishedEverywhere() {
    for (int d = 0; d < phones(); ++d) {
        auto* gui = controller(d);
        // A phone whose game scene is not there counts as unfinished, so the wait goes on until
        // the limit.
        if (!gui || !gui->FinishWindowActive) return false;
    }
    return true;
}

// The finish is tested before the limit, so a match that ends in the last frame still counts as
// played out. The final frame may pass the limit by up to `kMaxJump`.
bool SimTable::playOut(double limit) {
    return runUntil([&] { return finishedEverywhere(); }, limit);
}

}  // namespace apps
