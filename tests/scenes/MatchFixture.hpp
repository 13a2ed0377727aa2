#pragma once
// A headless phone with the real game scene (board, match controller and all) and an
// in-test room transport between phones.
#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "match/GameDiceController.hpp"
#include "match/GameManager.hpp"
#include "match/LudoGameController.hpp"
#include "match/LudoPathObjectController.hpp"
#include "match/LudoPawnController.hpp"
#include "match/MatchObserver.hpp"
#include "match/UpdatePlayerTimer.hpp"
#include "match/rules/MatchEvents.hpp"
#include "match/rules/MatchReferee.hpp"
#include "matchflow/GameGUIController.hpp"
#include "online/OnlineManager.hpp"
#include "platform/AudioSource.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/realtime/RealtimeClient.hpp"
#include "scenes/GameSceneBuilder.hpp"

namespace testing_support {

// Every phone of a test room: events go to the other members (or to all), delivered in their next frame.
class TestRoom;

class TestRealtime : public platform::RealtimeClient {
public:
    TestRealtime(TestRoom* room, platform::Device& device, int actor, std::string nickname)
        : room_(room), device_(device), actor_(actor), nickname_(std::move(nickname)) {}
    bool inRoom() const override { return room_ != nullptr; }
    int localActor() const override { return actor_; }
    std::string nicknameOf(int actor) const override;
    std::vector<platform::RoomPlayer> players() const override;
    platform::Device& device() const { return device_; }
    const std::string& nickname() const { return nickname_; }
    std::vector<platform::RealtimeEvent> sent;
    std::vector<platform::RemoteCall> calls;

protected:
    void sendEvent(int code, const platform::EventContent& content, platform::Audience audience) override;
    void sendCall(const std::string& name, const platform::EventContent& argument, bool buffered) override;

private:
    TestRoom* room_;
    platform::Device& device_;
    int actor_;
    std::string nickname_;
};

class TestRoom {
public:
    std::vector<TestRealtime*> members;
    // People of the match, present from the start whether or not their phone is made yet.
    std::vector<std::string> present;
    // A roll asked for gets the next of these values, as the room's dice would draw one
    // (1 to 6 round and round once they are used up).
    std::deque<int> rolls;
    // A message of this code is refused to its sender with this refusal, as the room would.
    std::map<int, match::rules::Refusal> refusing;
    int drawRoll() {
        if (rolls.empty()) return drawn_++ % 6 + 1;
        const int value = rolls.front();
        rolls.pop_front();
        return value;
    }
    std::string nicknameOf(int actor) const {
        for (auto* m : members)
            if (m->localActor() == actor) return m->nickname();
        return {};
    }

private:
    int drawn_ = 0;
};

inline std::string TestRealtime::nicknameOf(int actor) const {
    return room_ ? room_->nicknameOf(actor) : std::string{};
}

inline std::vector<platform::RoomPlayer> TestRealtime::players() const {
    std::vector<platform::RoomPlayer> out;
    if (!room_) return out;
    for (const auto& nickname : room_->present) {
        int actor = 0;
        for (auto* m : room_->members)
            if (m->nickname() == nickname) actor = m->localActor();
        out.push_back({actor, nickname});
    }
    return out;
}

inline void TestRealtime::sendEvent(int code, const platform::EventContent& content, platform::Audience audience) {
    sent.push_back({code, content, actor_});
    if (const auto refused = room_->refusing.find(code); refused != room_->refusing.end()) {
        const platform::EventRefusal refusal{code, static_cast<int>(refused->second),
                                             match::rules::describe(refused->second)};
        device_.postInput([this, refusal] { deliverRefusal(refusal); });
        return;
    }
    // The room answers a roll asked for with its own value.
    platform::EventContent relayed = content;
    if (const auto* text = std::get_if<std::string>(&content); text && code == match::rules::DiceRolled)
        if (const auto ask = match::rules::decodeRoll(*text); ask && ask->value == 0)
            relayed = match::rules::encode(match::rules::RollMessage{room_->drawRoll(), ask->seat});
    for (auto* m : room_->members)
        if (m != this || audience == platform::Audience::Everyone) {
            platform::RealtimeEvent e{code, relayed, actor_};
            m->device().postInput([m, e] { m->deliverEvent(e); });
        }
}

inline void TestRealtime::sendCall(const std::string& name, const platform::EventContent& argument, bool) {
    calls.push_back({name, argument, actor_});
    // Remote calls reach everybody in the room, the caller too.
    for (auto* m : room_->members) {
        platform::RemoteCall call{name, argument, actor_};
        m->device().postInput([m, call] { m->deliverCall(call); });
    }
}

// What the match controller does, heard where the simulator listens: every turn started, and
// when each roll and move began to show (in the phone's virtual time).
class TurnLog : public match::MatchObserver {
public:
    struct Step {
        int seat;
        double at;
    };
    std::vector<int> turnStarts;
    std::vector<Step> rollsShown, movesStarted;
    void turnStarted(int seat) override { turnStarts.push_back(seat); }
    void rollShown(int seat, int) override { rollsShown.push_back({seat, platform::Device::current().time()}); }
    void moveStarted(int seat, int, int, int) override {
        movesStarted.push_back({seat, platform::Device::current().time()});
    }
};

enum class Kind { Computer, PassAndPlay, Online };

struct MatchSetup {
    Kind kind = Kind::Computer;
    match::MyGameMode mode = match::MyGameMode::Classic;
    std::vector<std::string> seatIds{"me", "_BOT0"};  // sorted seat order
    int mySeat = 0;
    int firstSeat = 0;
    std::uint64_t seed = 7;
    bool startTurn = true;
    platform::Money fee;    // the entry fee of an online match
    platform::Money prize;  // and its winning
};

// Seat ids as the game sorts them (plain byte order) keep the order a test lists them in.
inline std::string seatId(int position, const std::string& name) {
    return std::string(1, static_cast<char>('a' + position)) + name;
}

// One phone with the game scene. Seats sit clockwise from the local corner, the second of
// two seats on the opposite corner; `startTurn` false stops whatever the first turn started.
class Phone {
public:
    explicit Phone(const MatchSetup& setup, TestRoom* room = nullptr, int actor = 1)
        : device(platform::Device::Options{"phone" + std::to_string(actor), setup.seed, {}}) {
        platform::Device::Scope scope(device);
        auto& gm = match::GameManager::Instance();
        const int n = static_cast<int>(setup.seatIds.size());
        for (int p = 0; p < n; ++p) ids.push_back(seatId(p, setup.seatIds[p]));
        gm.mode = setup.mode;
        gm.requiredPlayers = n;
        gm.type = n == 2 ? match::MyGameType::TwoPlayer : match::MyGameType::FourPlayer;
        gm.isLocalMultiplayer = setup.kind != Kind::Online;
        gm.offlineMode = setup.kind == Kind::Computer;
        if (setup.kind == Kind::Online || setup.kind == Kind::Computer) {
            online::OnlineManager om;
            om.extractBotMoves(om.generateBotMoves());
        }
        gm.isPlayingWithComputer = setup.kind == Kind::Computer || (setup.kind == Kind::Online && setup.mySeat == 0);
        gm.localPlayerId = ids[setup.mySeat];
        gm.nameMy = ids[setup.mySeat];
        gm.avatarMy = "avatar_01";
        for (int p = 0, slot = 0; p < n; ++p) {
            if (p == setup.mySeat) continue;
            gm.opponentsIDs[slot] = ids[p];
            gm.opponentsNames[slot] = ids[p];
            gm.opponentsAvatars[slot] = "avatar_01";
            ++slot;
        }
        gm.firstPlayerInGame = setup.firstSeat;
        gm.currentBetAmount = setup.fee;
        gm.currentWinningAmount = setup.prize;
        gm.table = match::TableChoice::listed("1", setup.fee, setup.prize, n);
        realtime = &device.installService<platform::RealtimeClient>(
            std::make_unique<TestRealtime>(room, device, actor, ids[setup.mySeat]));
        rt = static_cast<TestRealtime*>(realtime);
        if (room) {
            room->members.push_back(rt);
            for (const auto& id : ids)
                if (id.find("_BOT") == std::string::npos &&
                    std::find(room->present.begin(), room->present.end(), id) == room->present.end())
                    room->present.push_back(id);
        }
        turns = &static_cast<TurnLog&>(device.installService<match::MatchObserver>(std::make_unique<TurnLog>()));
        scenes::GameSceneBuilder::registerScenes(device);
        device.loadScene(scenes::GameSceneBuilder::kName);
        device.step(0);  // the scene loads at the end of this frame
        controller = device.findComponent<matchflow::GameGUIController>();
        board.board = device.findComponent<match::LudoGameController>();
        device.step(0);  // the match controller seats everybody and starts the first turn
        if (!setup.startTurn) {
            board.board->cancelInvoke();
            controller->StopTimers();
        }
    }

    // Hand-overs since the match began: every turn started after the first.
    int handOvers() const { return static_cast<int>(turns->turnStarts.size()) - 1; }
    platform::AudioSource& turnSound() const { return *controller->myTurnSourceAudio; }
    // Makes `s` the current seat and starts its turn, as a hand-over to it would.
    void giveTurnTo(int s) {
        platform::Device::Scope scope(device);
        controller->currentPlayerIndex = s;
        controller->SetTurn();
    }

    match::GameManager& gm() {
        platform::Device::Scope scope(device);
        return match::GameManager::Instance();
    }
    match::PlayerObject& seat(int s) { return controller->seats()[static_cast<std::size_t>(s)]; }
    match::LudoPawnController& pawn(int s, int i) { return *seat(s).pawn(i); }
    match::GameDiceController& dice(int s) { return *seat(s).diceController(); }
    match::UpdatePlayerTimer& clock(int s) { return *seat(s).clock(); }

    // Puts a pawn at a path index without walking (or in its yard for -1).
    void place(int s, int i, int pathIndex) {
        platform::Device::Scope scope(device);
        auto& p = pawn(s, i);
        if (auto* sq = p.currentSquare()) sq->RemovePawn(&p);
        p.currentPosition = pathIndex;
        p.isOnBoard = pathIndex >= 0;
        if (pathIndex >= 0) {
            p.path[pathIndex]->pawns.push_back(&p);
            p.object().setWorldPosition(p.path[pathIndex]->object().worldPosition());
        } else {
            p.object().setWorldPosition(p.initPosition);
        }
        board.board->readBoardAgain();
    }
    // Whether the seat has captured already (the home lock and the rule of the last six squares).
    void setCaptured(int s, bool captured) {
        seat(s).canEnterHome = captured;
        board.board->readBoardAgain();
    }
    // Makes two pawns of a seat a joint on the square of the first.
    void joint(int s, int mainPawn, int otherPawn) {
        auto& a = pawn(s, mainPawn);
        auto& b = pawn(s, otherPawn);
        place(s, otherPawn, a.currentPosition);
        a.pawnInJoint = &b;
        b.pawnInJoint = &a;
        a.mainInJoint = true;
        b.mainInJoint = false;
        board.board->readBoardAgain();
    }
    // Sets the next values the local dice will show by replacing the computer script too.
    void script(std::vector<int> values) { gm().botDiceValues = std::move(values); }
    bool tapDice(int s) {
        platform::Device::Scope scope(device);
        return dice(s).button->tap();
    }
    bool tapPawn(int s, int i) {
        platform::Device::Scope scope(device);
        return pawn(s, i).button()->tap();
    }
    // Resolves a roll of `value` for the current seat as its dice would after rolling it.
    void resolve(int value) {
        platform::Device::Scope scope(device);
        if (auto* d = seat(controller->currentPlayerIndex).diceController()) {
            d->button->interactable = false;
            d->steps = value;
        }
        board.board->steps = value;
        board.board->HighlightPawnsToMove(0, value);
    }
    // Tells the room the current seat rolled `value`, as its dice does before the board resolves it.
    void announceRoll(int value) {
        platform::Device::Scope scope(device);
        realtime->raiseEvent(match::rules::DiceRolled,
                             match::rules::joinFields({value, controller->currentPlayerIndex}));
    }
    void run(double seconds) { device.runFor(seconds); }
    bool runUntil(const std::function<bool()>& done, double timeout = 30) { return device.runUntil(done, timeout); }
    bool highlighted(int s, int i) { return pawn(s, i).highlight->activeSelf(); }
    bool atRest() {
        for (auto* p : board.board->allPawns())
            if (p->inMotion()) return false;
        return true;
    }

    platform::Device device;
    std::vector<std::string> ids;  // by seat
    platform::RealtimeClient* realtime = nullptr;
    TestRealtime* rt = nullptr;
    TurnLog* turns = nullptr;
    matchflow::GameGUIController* controller = nullptr;
    scenes::BoardScene board;
};

}  // namespace testing_support
