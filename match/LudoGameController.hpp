#pragma once
// The board's turn controller: resolves each roll (sixes, movable pawns, forced and
// computer moves, hand-over), plays computer rolls from the script and applies the dice
// and move messages of the other phones.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "match/rules/MatchDice.hpp"
#include "match/rules/MatchEvents.hpp"
#include "match/rules/MatchReferee.hpp"
#include "platform/Component.hpp"
#include "platform/Image.hpp"
#include "platform/realtime/RealtimeClient.hpp"

namespace match {

class GameDiceController;
class LudoPawnController;
class MatchController;
struct MatchConfig;
class PlayerObject;

class LudoGameController : public platform::Component {
public:
    using Prefab = std::function<void(platform::SceneObject&)>;

    std::vector<platform::SceneObject*> dice;
    std::vector<platform::SceneObject*> LocalMultiDice;
    platform::SceneObject* GameGui = nullptr;
    mutable MatchController* gUIController = nullptr;  // found on first use when not given
    std::vector<LudoPawnController*> Pawns1, Pawns2, Pawns3, Pawns4;
    int steps = 5;
    int botCounter = 0;
    std::vector<LudoPawnController*> botPawns;
    Prefab BlueTrail, RedTrail, GreenTrail, YellowTrail;
    platform::Image* boardImage = nullptr;
    std::uint64_t priorityFrame = ~0ull;  // the frame whose pawn draw order is settled

    // The match controller's calls as a turn starts and ends.
    void setMyTurn();
    void setOpponentTurn();
    void CheckShot();
    void BotTurn(bool first);
    // The match controller has made `seat` current and starts its turn.
    void turnStarted(int seat);

    void RollDiceWithDelay();
    void HighlightPawnsToMove(int player, int steps);
    void Unhighlight();
    // A pawn of this board was highlighted: the next Unhighlight has something to undo.
    void notePawnHighlighted() { pawnsToUnhighlight_ = true; }
    void movePawn(LudoPawnController* pawn, bool delay);
    void sendFinishTurnWithDelay();
    void OnEvent(int eventcode, const platform::EventContent& content, int senderid);

    // The rules' board of this match, which every pawn on the screen shows.
    const rules::Board& rulesBoard();
    // Takes the board from the pieces as they stand (a test that sets a position up), now
    // or at the board's next use.
    void readBoardFromScene();
    void readBoardAgain() { boardRead_ = false; }
    // A move this phone makes itself (checked by the pawn's own rules) or a pawn sent to
    // its yard by a leaver; the board follows at once, the screen shows it as it walks.
    rules::Outcome takeOwnMove(int seat, int pawn, int roll);
    void pawnSentToYard(int seat, int pawn);
    int sixesThisTurn() const { return referee_.board().sixes; }
    // The current seat's last move earned it another roll, not rolled yet.
    bool rulesBoardExtraRollDue() const { return referee_.extraRollDue(); }
    // The current seat has not rolled in its turn yet (nor since its last move).
    bool currentSeatAwaitsRoll() const { return referee_.phase() == rules::MatchReferee::Phase::AwaitingRoll; }

    // Messages the room relayed are applied in the order their sender sent them, each once this
    // phone has caught up with it (the seat's turn has begun here, its last walk is shown).
    enum class Delivery { Done, Wait };
    void deliverInOrder(int sender, std::function<Delivery()> attempt);
    // A notice of the room itself (a player left): tried once every message that came before
    // it is applied, and retried, however long it takes, until it is done; the messages that
    // come after it, from any sender, wait behind it.
    void deliverAfterEveryEarlierMessage(std::function<Delivery()> attempt);
    bool seatWalking(int seat) const;

    // The current seat left: its pending roll, move, hand-over and extra roll are void.
    void abandonTurn();
    // Hand-over after `delay` seconds, as a delayed call by name.
    void scheduleFinishTurn(double delay);
    bool finishTurnPending() const;
    // Captures whose victims are still walking back; the last one home grants the roll.
    void captureStarted(bool grantsRoll, int capturerSeat);
    void capturedPawnHome();
    bool capturesReturning() const { return returningCaptures_ > 0; }
    // Whether a pawn has started to move for the roll resolved last.
    void noteMoveStarted() { moveStarted_ = true; }
    bool moveStartedForRoll() const { return moveStarted_; }

    // Online the room rolls every die, plays the computer seats and any turn whose clock ran
    // out there; the phone asks for its own seat's steps and shows what the room relays.
    bool roomDecides() const;
    // Who the room speaks as when it relays a step it made itself.
    static constexpr int kRoomActor = 0;
    // The local player has moved a pawn for his roll this turn (its walk is his to drive).
    void noteOwnMoveMade() { ownMoveMade_ = true; }
    bool ownMoveMade() const { return ownMoveMade_; }
    // This phone's move is on its way to the room.
    void noteMoveAsked() { moveAwaitsRoom_ = true; }
    bool moveAwaitsRoom() const { return moveAwaitsRoom_; }
    // The room refused this phone's move: its pawns may be tapped again.
    void offerMoveAgain();
    // Every die the room rolled in this match, in the order it drew them.
    const std::vector<rules::LoggedRoll>& roomRolls() const { return roomRolls_; }

    // The current seat is played by the computer (not a person of a pass-and-play match).
    bool currentSeatIsComputer() const;
    bool isComputerSeat(int seat) const;
    // The running match's configuration, from the match controller once there is one.
    const MatchConfig& config() const;
    PlayerObject* currentSeat() const;
    // The running match's seats, as the match controller holds them (none without one).
    PlayerObject* seatAt(int seat) const;
    int seatCount() const;
    int localSeat() const;
    GameDiceController* currentDice() const;
    std::vector<LudoPawnController*> allPawns() const;
    // The same pawns in the same order, without gathering them.
    template <class F>
    void forEachPawn(F&& f) const {
        for (const auto* group : {&Pawns1, &Pawns2, &Pawns3, &Pawns4})
            for (LudoPawnController* p : *group) f(p);
    }
    int currentPlayerIndex() const;
    // Ends the match as a draw when no seat still playing can ever move again; answers whether it did.
    bool stopIfDeadlocked();

protected:
    void onCreate() override;
    void onFirstEnable() override;
    void onDestroy() override;

private:
    MatchController* matchController() const;
    // Cleared by an Unhighlight, which leaves every pawn with nothing to undo until one is
    // highlighted again (at the start their buttons are not yet known to be off).
    bool pawnsToUnhighlight_ = true;
    GameDiceController* localTurnDice() const;
    void resolveForcedOrChosenMove(LudoPawnController* last);
    void handOverWithoutMove();
    bool anySeatCanMove();
    void ensureBoard();
    void thirdSix();
    void applyDiceRolled(const rules::RollMessage& roll, int senderid);
    void applyPawnMoved(const rules::MoveMessage& move, int senderid);
    Delivery rollFromAnotherPhone(int seat, int value);
    // The room relays a roll of this phone's own seat back to it.
    void ownRollRelayed(int seat, int value, int senderid);
    Delivery moveFromAnotherPhone(int seat, int pawn, int value, bool own);
    void deliverHeld();
    void retryHeldSoon();
    bool senderOwnsSeat(int senderid, int seat) const;

    struct HeldMessage {
        int sender;
        std::function<Delivery()> attempt;
        bool roomNotice = false;
    };
    bool noticeHeld() const;
    std::deque<HeldMessage> held_;
    rules::MatchReferee referee_{rules::MatchSetup{}};
    bool boardRead_ = false;
    int listener_ = 0;
    int returningCaptures_ = 0;
    bool captureGrantsRoll_ = false;
    int capturerSeat_ = -1;
    bool moveStarted_ = false;
    bool moveAwaitsRoom_ = false;
    bool ownMoveMade_ = false;
    std::vector<rules::LoggedRoll> roomRolls_;
};

}  // namespace match
