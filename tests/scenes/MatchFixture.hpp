#pragma once
// A headless phone with the match board, a small match controller that passes turns the
// way the game scene does, and an in-test room transport between phones.
#include <memory>
#include <string>
#include <vector>

#include "match/GameDiceController.hpp"
#include "match/GameManager.hpp"
#include "match/LudoGameController.hpp"
#include "match/LudoPathObjectController.hpp"
#include "match/LudoPawnController.hpp"
#include "match/MatchController.hpp"
#include "match/MatchEvents.hpp"
#include "match/UpdatePlayerTimer.hpp"
#include "online/OnlineManager.hpp"
#include "platform/AudioSource.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/realtime/RealtimeClient.hpp"
#include "scenes/BoardBuilder.hpp"

namespace testing_support {

// Every phone of a test room: events go to the other members, delivered in their next frame.
class TestRoom;

class TestRealtime : public platform::RealtimeClient {
public:
    TestRealtime(TestRoom* room, platform::Device& device, int actor, std::string nickname)
        : room_(room), device_(device), actor_(actor), nickname_(std::move(nickname)) {}
    bool inRoom() const override { return room_ != nullptr; }
    int localActor() const override { return actor_; }
    std::string nicknameOf(int actor) const override;
    platform::Device& device() const { return device_; }
    const std::string& nickname() const { return nickname_; }
    std::vector<platform::RealtimeEvent> sent;
    std::vector<platform::RemoteCall> calls;

protected:
    void sendEvent(int code, const platform::EventContent& content) override;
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
    std::string nicknameOf(int actor) const {
        for (auto* m : members)
            if (m->localActor() == actor) return m->nickname();
        return {};
    }
};

inline std::string TestRealtime::nicknameOf(int actor) const { return room_ ? room_->nicknameOf(actor) : std::string{}; }

inline void TestRealtime::sendEvent(int code, const platform::EventContent& content) {
    sent.push_back({code, content, actor_});
    for (auto* m : room_->members)
        if (m != this) {
            platform::RealtimeEvent e{code, content, actor_};
            m->device().postInput([m, e] { m->deliverEvent(e); });
        }
}

inline void TestRealtime::sendCall(const std::string& name, const platform::EventContent& argument, bool) {
    calls.push_back({name, argument, actor_});
}

// Passes turns like the game scene's controller: seat order, computer seats, hand-over.
class TestMatchController : public match::MatchController {
public:
    int current = 0;
    int myIndex = 0;
    std::string myId;
    int handOvers = 0;
    int starSounds = 0;
    int leaveRequests = 0;
    int manualHandOvers = 0;
    std::vector<int> finished;  // seats in finishing order
    std::vector<int> turnStarts;
    platform::AudioSource* turnSound = nullptr;

    static match::GameManager& gm() { return match::GameManager::Instance(); }
    bool local() const { return gm().isLocalMultiplayer; }
    bool seatPlays(int s) const {
        return std::find(finished.begin(), finished.end(), s) == finished.end() && gm().playerObjects[s].isActive;
    }
    int activeSeats() const {
        int n = 0;
        for (int s = 0; s < gm().seatCount(); ++s) n += seatPlays(s);
        return n;
    }
    match::UpdatePlayerTimer* clockOf(int s) const { return gm().playerObjects[s].clock(); }

    int GetCurrentPlayerIndex() const override { return current; }
    void PauseTimers() override {
        if (!local())
            if (auto* c = clockOf(current)) c->Pause();
    }
    void restartTimer() override {
        if (!local())
            if (auto* c = clockOf(current)) c->restartTimer();
    }
    void StartTimer() {
        for (int s = 0; s < gm().seatCount(); ++s)
            if (auto* t = gm().playerObjects[s].timer) t->setActive(s == current);
    }
    void setCurrentPlayerIndex(int from) {
        if (activeSeats() == 0) return;
        do {
            from = (from + 1) % gm().seatCount();
        } while (!seatPlays(from));
        current = from;
        gm().currentPlayer = &gm().playerObjects[current];
    }
    void SetTurn() {
        turnStarts.push_back(current);
        if (gm().miniGame) gm().miniGame->turnStarted(current);
        for (auto& seat : gm().playerObjects)
            if (auto* d = seat.diceController()) d->EnableDiceShadow();
        auto& seat = gm().playerObjects[current];
        if (auto* d = seat.diceController()) d->DisableDiceShadow();
        gm().currentPlayer = &seat;
        if (seat.id == myId) {
            gm().isMyTurn = true;
            if (gm().miniGame) gm().miniGame->setMyTurn();
            StartTimer();
        } else if (seat.isBot) {
            gm().isMyTurn = false;
            StartTimer();
            if (!local() || gm().isPlayingWithComputer) {
                gm().miniGame->BotTurn(true);
            } else if (auto* d = seat.diceController()) {
                d->EnableOpponentLocal();
            }
        } else {
            gm().isMyTurn = false;
            StartTimer();
        }
    }
    void SendFinishTurn() override {
        ++handOvers;
        if (activeSeats() < 2) return;
        if (gm().playerObjects[current].isBot) {
            setCurrentPlayerIndex(current);
            SetTurn();
            return;
        }
        device().service<platform::RealtimeClient>().raiseEvent(match::TurnPassed, myIndex);
        setCurrentPlayerIndex(myIndex);
        SetTurn();
        gm().miniGame->setOpponentTurn();
    }
    void SendFinishTurnManually(int) override { ++manualHandOvers; }
    void SendingFinishSlowly(int) override {}
    void StarSound() override { ++starSounds; }
    void FinishedGame() override {
        finished.push_back(current);
        SendFinishTurn();
    }
    void LeaveGame(bool) override { ++leaveRequests; }
    platform::AudioSource* myTurnSource() const override { return turnSound; }

    void receive(const platform::RealtimeEvent& e) {
        if (e.code != match::TurnPassed) return;
        if (const auto* seat = std::get_if<std::int32_t>(&e.content)) {
            setCurrentPlayerIndex(*seat);
            SetTurn();
        }
    }

protected:
    void onCreate() override {
        listener_ = device().service<platform::RealtimeClient>().addEventListener(
            [this](const platform::RealtimeEvent& e) { receive(e); });
    }
    void onDestroy() override { device().service<platform::RealtimeClient>().removeListener(listener_); }

private:
    int listener_ = 0;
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
};

// One phone with a board. Seats are placed clockwise from the local corner, the second of
// two seats on the opposite corner.
class Phone {
public:
    explicit Phone(const MatchSetup& setup, TestRoom* room = nullptr, int actor = 1)
        : device(platform::Device::Options{"phone" + std::to_string(actor), setup.seed, {}}) {
        platform::Device::Scope scope(device);
        auto& gm = match::GameManager::Instance();
        gm.mode = setup.mode;
        gm.requiredPlayers = static_cast<int>(setup.seatIds.size());
        gm.type = gm.requiredPlayers == 2 ? match::MyGameType::TwoPlayer : match::MyGameType::FourPlayer;
        gm.isLocalMultiplayer = setup.kind != Kind::Online;
        gm.offlineMode = setup.kind == Kind::Computer;
        gm.needToKillOpponentToEnterHome = setup.mode != match::MyGameMode::Classic;
        if (setup.kind == Kind::Online || setup.kind == Kind::Computer) {
            online::OnlineManager om;
            const std::string script = om.generateBotMoves();
            om.extractBotMoves(script);
            if (setup.kind == Kind::Online) gm.isPlayingWithComputer = setup.mySeat == 0;
        }
        realtime = &device.installService<platform::RealtimeClient>(
            std::make_unique<TestRealtime>(room, device, actor, setup.seatIds[setup.mySeat]));
        rt = static_cast<TestRealtime*>(realtime);
        if (room) room->members.push_back(rt);
        const int n = static_cast<int>(setup.seatIds.size());
        device.build([&] {
            auto& root = device.createRoot("GameScene");
            controller = &root.addChild("GUI").addComponent<TestMatchController>();
            board = scenes::BoardBuilder::build(device, root, 0);
            controller->turnSound = &root.addChild("MyTurnSound").addComponent<platform::AudioSource>("my_turn");
            controller->myIndex = setup.mySeat;
            controller->myId = setup.seatIds[setup.mySeat];
            gm.myPlayerIndex = setup.mySeat;
            gm.playerObjects.clear();
            for (const auto& id : setup.seatIds) gm.playerObjects.emplace_back(id, id, "avatar");
            for (int p = 0; p < n; ++p) {
                const int s = (setup.mySeat + p) % n;
                const int corner = n == 2 ? p * 2 : p;
                seatCorner.resize(n);
                seatCorner[s] = corner;
                auto& seat = gm.playerObjects[s];
                seat.dice = &board.dice[corner]->object();
                seat.timer = &board.clocks[corner]->object();
                seat.homeLockObjects = board.homeLocks[corner];
                for (int i = 0; i < 4; ++i) {
                    seat.pawns[i] = &board.pawns[corner][i]->object();
                    board.pawns[corner][i]->setPlayerIndex(s);
                }
            }
            if (n == 2)
                for (int corner : {1, 3})
                    for (auto* pawn : board.pawns[corner]) pawn->object().setActive(false);
        });
        controller->current = setup.firstSeat;
        gm.currentPlayer = &gm.playerObjects[setup.firstSeat];
        if (setup.startTurn) controller->SetTurn();
    }

    match::GameManager& gm() {
        platform::Device::Scope scope(device);
        return match::GameManager::Instance();
    }
    match::PlayerObject& seat(int s) { return gm().playerObjects[s]; }
    match::LudoPawnController& pawn(int s, int i) { return *board.pawns[seatCorner[s]][i]; }
    match::GameDiceController& dice(int s) { return *board.dice[seatCorner[s]]; }
    match::UpdatePlayerTimer& clock(int s) { return *board.clocks[seatCorner[s]]; }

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
        if (auto* d = gm().playerObjects[controller->current].diceController()) {
            d->button->interactable = false;
            d->steps = value;
        }
        board.board->steps = value;
        board.board->HighlightPawnsToMove(0, value);
    }
    // Tells the room the current seat rolled `value`, as its dice does before the board resolves it.
    void announceRoll(int value) {
        platform::Device::Scope scope(device);
        realtime->raiseEvent(match::DiceRolled, match::joinFields({value, controller->current}));
    }
    void run(double seconds) { device.runFor(seconds); }
    bool runUntil(const std::function<bool()>& done, double timeout = 30) { return device.runUntil(done, timeout); }
    bool highlighted(int s, int i) { return pawn(s, i).highlight->activeSelf(); }
    bool atRest() {
        for (auto& corner : board.pawns)
            for (auto* p : corner)
                if (p->inMotion()) return false;
        return true;
    }

    platform::Device device;
    platform::RealtimeClient* realtime = nullptr;
    TestRealtime* rt = nullptr;
    TestMatchController* controller = nullptr;
    scenes::BoardScene board;
    std::vector<int> seatCorner;
};

}  // namespace testing_support
