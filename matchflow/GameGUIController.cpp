#include "matchflow/GameGUIController.hpp"

#include <algorithm>

#include "match/CoinLedger.hpp"
#include "match/DeploymentSettings.hpp"
#include "match/GameBackend.hpp"
#include "match/GameDiceController.hpp"
#include "match/GameManager.hpp"
#include "match/LudoGameController.hpp"
#include "match/LudoPawnController.hpp"
#include "match/MatchObserver.hpp"
#include "match/SoundSetting.hpp"
#include "match/StaticStrings.hpp"
#include "match/UpdatePlayerTimer.hpp"
#include "match/rules/MatchEvents.hpp"
#include "matchflow/ChatBubbles.hpp"
#include "matchflow/DiceCheck.hpp"
#include "matchflow/GameFinishWindowController.hpp"
#include "matchflow/PlayerAvatarController.hpp"
#include "matchflow/PlayerInfoController.hpp"
#include "matchflow/SeatOutcome.hpp"
#include "matchflow/StaticGameVariablesController.hpp"
#include "platform/AudioSource.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/Dialog.hpp"
#include "platform/Keyboard.hpp"
#include "platform/Log.hpp"
#include "platform/Panel.hpp"
#include "platform/ShareSheet.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"

namespace matchflow {

using match::GameManager;
using match::PlayerObject;
using platform::cat;
using platform::Log;

namespace {
constexpr double kNoticeSeconds = 2.5;
constexpr double kMissWarningSeconds = 4.0;
constexpr float kLonePrizeX = 39.9f;
constexpr const char* kLostNote = "You Lost";
constexpr const char* kDrawNote = "Draw: no moves left";
constexpr const char* kDrawRefundNote = "Draw: entry fee returned";

using platform::play;
using platform::setText;
using platform::show;
bool isBotId(const std::string& id) { return match::rules::isComputerSeatId(id); }

int chosenColour(const match::MatchConfig& config) { return match::rules::Seating::clampColour(config.chosenColour); }

// The board picture turned a quarter counter-clockwise k times brings the chosen colour k
// to the local corner 0.
int colourAtCorner(int corner, const match::MatchConfig& config) {
    return match::rules::Seating::colourAtCorner(corner, config.chosenColour);
}
}  // namespace

// ---- creation and set-up ----

void GameGUIController::onCreate() {
    auto& realtime = device().service<platform::RealtimeClient>();
    eventListener_ = realtime.addEventListener([this](const platform::RealtimeEvent& e) { OnEvent(e); });
    leftListener_ = realtime.addPlayerLeftListener(
        [this](const platform::RoomPlayer& player) { OnPlayerDisconnected(player.nickname); });
    refusalListener_ = realtime.addRefusalListener([this](const platform::EventRefusal& r) { onRefused(r); });
}

void GameGUIController::onDestroy() {
    if (auto* realtime = device().findService<platform::RealtimeClient>()) {
        realtime->removeListener(eventListener_);
        realtime->removeListener(leftListener_);
        realtime->removeListener(refusalListener_);
    }
}

void GameGUIController::onStart() {
    auto& gm = GameManager::Instance();
    // What the menu or the matchmaking set up is this match's, whatever changes for the next.
    fixConfig(gm);
    show(PlayerManager, false);
    show(LocalPlayerManager, false);
    show(ComputerManager, false);
    SetSoundState();
    chooseColours();
    showModeContainers();
    currentPlayerIndex = 0;
    if (auto* shared = StaticGameVariablesController::find()) emojiSprites = shared->emoji;
    myId = gm.localPlayerId;
    buildSeats(gm);
    seatPlayers();
    currentPlayerIndex = std::clamp(config().firstPlayerInGame, 0, std::max(0, seatCount() - 1));
    device().service<match::MatchObserver>().seated();
    SetTurn();
    markAbsentPlayers();
    CheckPlayersIfShouldFinishGame();
    showPrizes();
    applyRuleSet();
    sendDiceSeed();
}

void GameGUIController::chooseColours() {
    const int k = chosenColour(config());
    if (k >= 1) {
        if (ludoBoard) ludoBoard->transform().rotation = 90.f * static_cast<float>(k);
        if (AllCompManager[k - 1]) ComputerManager = AllCompManager[k - 1];
    }
    for (int corner = 0; corner < kCorners; ++corner) {
        const platform::Sprite& colour = PawnColorsSprite[colourAtCorner(corner, config())];
        for (auto* o : playersPawnsColors[corner].objectsArray)
            if (o)
                if (auto* image = o->get<platform::Image>()) image->sprite = colour;
    }
}

void GameGUIController::showModeContainers() {
    if (!config().isLocalMultiplayer) {
        show(PlayerManager, true);
        return;
    }
    show(ChatWindow, false);
    show(ChatButton, false);
    if (config().isPlayingWithComputer) {
        show(PrizeTopBar, true);
        if (config().requiredPlayers == 2) {
            show(ComputerManager, true);
            CompMultiDices = {device().findAnywhere("Dice1"), device().findAnywhere("Dice3")};
            ComputerWithOnePlayers = {device().findAnywhere("Player1"), device().findAnywhere("Player3")};
            return;
        }
    } else {
        show(PrizeTopBar, false);
    }
    show(LocalPlayerManager, true);
}

void GameGUIController::buildSeats(GameManager& gm) {
    std::vector<std::string> names{gm.nameMy};
    std::vector<platform::Sprite> avatars{gm.avatarMy};
    PlayersIDs = {myId};
    for (std::size_t i = 0; i < config().opponentsIDs.size(); ++i) {
        if (!config().opponentsIDs[i] || config().opponentsIDs[i]->empty()) continue;
        PlayersIDs.push_back(*config().opponentsIDs[i]);
        names.push_back(config().opponentsNames[i].value_or(""));
        avatars.push_back(config().opponentsAvatars[i].value_or(""));
    }
    seating_ = match::rules::Seating(PlayersIDs, myId, config().chosenColour, SecondPlayerOnDiagonal);
    std::vector<PlayerObject> seats;
    for (int s = 0; s < seating_.seats(); ++s) {
        const int e = seating_.entryOf(s);
        seats.emplace_back(names[e], PlayersIDs[e], avatars[e]);
    }
    takeSeats(std::move(seats));
    matchEnd_ = match::rules::MatchEnd(seatCount());
    takenOut_.assign(static_cast<std::size_t>(seatCount()), false);
    decidingLeaver_ = -1;
}

std::vector<PlayerAvatarController*> GameGUIController::cornerAvatars() {
    const int n = seatCount();
    const bool local = config().isLocalMultiplayer;
    const Corners& set = local ? LocalPlayers : Players;
    std::vector<platform::SceneObject*> objects;
    if (n != 2) {
        for (int p = 0; p < n && p < kCorners; ++p) objects.push_back(set[seating_.cornerOfPosition(p)]);
    } else {
        const int second = seating_.cornerOfPosition(1);
        for (int corner = 0; corner < kCorners; ++corner)
            if (corner != 0 && corner != second) {
                for (auto* pawn : PlayersPawns[corner].objectsArray) show(pawn, false);
                show(set[corner], false);
                // Nobody sits there: its dice and clock are not shown either.
                show(PlayersDices[corner], false);
                show(PlayersLocalMultiDices[corner], false);
                show(PlayersTimers[corner], false);
            }
        if (local && config().isPlayingWithComputer) {
            objects = {ComputerWithOnePlayers[0], ComputerWithOnePlayers[1]};
        } else {
            objects = {set[0], set[second]};
        }
    }
    std::vector<PlayerAvatarController*> avatars;
    for (auto* o : objects) avatars.push_back(o ? o->get<PlayerAvatarController>() : nullptr);
    return avatars;
}

void GameGUIController::seatPlayers() {
    const int n = seatCount();
    const auto avatars = cornerAvatars();
    setLocalSeat(seating_.localSeat());
    seatAvatar_.assign(n, nullptr);
    const bool twoVsComputer = config().isLocalMultiplayer && config().isPlayingWithComputer && n == 2;
    for (int p = 0; p < n; ++p) {
        const int s = seating_.seatAtPosition(p);
        const int c = seating_.cornerOfPosition(p);
        PlayerObject& seat = seats()[s];
        seat.timer = PlayersTimers[c];
        seat.ChatBubble = PlayersChatBubbles[c];
        seat.ChatBubbleText = PlayersChatBubblesText[c];
        seat.ChatbubbleImage = PlayersChatBubblesImage[c];
        if (!config().isLocalMultiplayer) {
            seat.dice = PlayersDices[c];
        } else {
            seat.dice = twoVsComputer ? CompMultiDices[p] : PlayersLocalMultiDices[c];
        }
        for (std::size_t i = 0; i < seat.pawns.size() && i < PlayersPawns[c].objectsArray.size(); ++i) {
            seat.pawns[i] = PlayersPawns[c].objectsArray[i];
            if (auto* pawn = seat.pawn(static_cast<int>(i))) pawn->setPlayerIndex(s);
        }
        seat.homeLockObjects = HomeLockObjects[c];
        if (PlayersAvatarsButton[c])
            if (auto* b = PlayersAvatarsButton[c]->get<platform::Button>()) {
                const std::string id = seat.id;
                b->removeAllListeners();
                b->addListener([this, id] { ButtonClick(id); });
            }
        PlayerAvatarController* avatar = p < static_cast<int>(avatars.size()) ? avatars[p] : nullptr;
        seatAvatar_[s] = avatar;
        seat.AvatarObject = avatar ? &avatar->object() : nullptr;
        if (avatar) showSeatOn(*avatar, seat);
    }
}

// Online too the corner shows the seat's picture (the room's "avatarId"): nothing else sets
// it, so every seat of an online match wore the scene's first avatar.
void GameGUIController::showSeatOn(PlayerAvatarController& avatar, const PlayerObject& seat) const {
    avatar.setName(seat.name);
    if (!seat.avatar.empty()) avatar.setPicture(seat.avatar);
    avatar.showComputerMark(marksComputer(seat));
}

bool GameGUIController::marksComputer(const PlayerObject& seat) const { return roomDecides() && isBotId(seat.id); }

void GameGUIController::showLocalProfile() {
    auto& gm = GameManager::Instance();
    PlayerObject* seat = seatAt(localSeat());
    if (!seat || seat->id != myId) return;
    seat->name = gm.nameMy;
    seat->avatar = gm.avatarMy;
    // A seat that finished or left shows no name any more.
    if (auto* avatar = avatarOf(localSeat()); avatar && avatar->Active) showSeatOn(*avatar, *seat);
}

void GameGUIController::markAbsentPlayers() {
    auto& realtime = device().service<platform::RealtimeClient>();
    if (!realtime.inRoom()) return;  // a match on one phone has nobody to miss
    const auto present = realtime.players();
    for (int s = 0; s < seatCount(); ++s) {
        const auto& id = seats()[s].id;
        if (isBotId(id)) continue;
        const bool here = std::any_of(present.begin(), present.end(), [&](const auto& p) { return p.nickname == id; });
        if (!here) setPlayerDisconnected(s);
    }
}

void GameGUIController::showPrizes() {
    firstPlacePrize = config().currentWinningAmount;
    setText(firstPrizeText, cat(firstPlacePrize));
    setText(secondPrizeText, cat(secondPlacePrize));
    // A free match (against the computer, or a table played offline) has no prize to show.
    if (firstPlacePrize <= platform::Money{}) show(PrizeTopBar, false);
    if (secondPlacePrize.isZero()) {
        show(secondPrizeObject, false);
        if (firstPrizeObject) firstPrizeObject->transform().position.x = kLonePrizeX;
    }
}

void GameGUIController::applyRuleSet() {
    const bool captureFirst = config().mode != match::MyGameMode::Classic;
    for (auto& seat : seats()) show(seat.homeLockObjects, captureFirst);
}

// ---- turns ----

int GameGUIController::cornerOf(int seat) const { return seating_.cornerOf(seat); }

int GameGUIController::colourOf(int seat) const { return cornerOf(seat) < 0 ? -1 : seating_.colourOf(seat); }

PlayerAvatarController* GameGUIController::avatarOf(int seat) const {
    return seat >= 0 && seat < static_cast<int>(seatAvatar_.size()) ? seatAvatar_[seat] : nullptr;
}

bool GameGUIController::seatTakesTurns(int seat) const { return matchEnd_.plays(seat); }

int GameGUIController::GetPlayerPosition(const std::string& id) const { return seating_.seatOf(id); }

void GameGUIController::SetTurn() {
    PlayerObject* seat = seatAt(currentPlayerIndex);
    if (!seat) return;
    for (auto& s : seats())
        if (auto* d = s.diceController()) d->EnableDiceShadow();
    if (auto* d = seat->diceController()) d->DisableDiceShadow();
    if (board) board->turnStarted(currentPlayerIndex);
    device().service<match::MatchObserver>().turnStarted(currentPlayerIndex);
    if (seat->id == myId) {
        SetMyTurn();
    } else if (seat->isBot) {
        BotTurn();
    } else {
        SetOpponentTurn();
    }
}

void GameGUIController::SetMyTurn() {
    if (board) board->setMyTurn();
    StartTimer();
}

void GameGUIController::SetOpponentTurn() {
    play(oppoTurnSource);
    StartTimer();
}

void GameGUIController::BotTurn() {
    play(oppoTurnSource);
    StartTimer();
    if (!config().isLocalMultiplayer || config().isPlayingWithComputer) {
        if (board) board->BotTurn(true);
    } else if (auto* d = seats()[currentPlayerIndex].diceController()) {
        d->EnableOpponentLocal();
    }
}

void GameGUIController::setCurrentPlayerIndex(int current) {
    const int n = matchEnd_.seats();
    if (n == 0) return;
    const int from = ((current % n) + n) % n;
    // Nobody else still plays: the turn stays where it is.
    const int next = matchEnd_.turns().next(from);
    if (next < 0 || next == from) return;
    currentPlayerIndex = next;
}

void GameGUIController::SendFinishTurn() {
    if (FinishWindowActive || activePlayers() < 2) return;
    if (roomDecides()) {
        // Only this phone's own turn, and it passes here where the room relays it back.
        if (currentPlayerIndex == localSeat())
            device().service<platform::RealtimeClient>().raiseEvent(match::rules::TurnPassed, localSeat(),
                                                                    platform::Audience::Everyone);
        return;
    }
    PlayerObject* seat = seatAt(currentPlayerIndex);
    if (seat && seat->isBot) {
        BotDelay();
        return;
    }
    setCurrentPlayerIndex(localSeat());
    SetTurn();
    if (board) board->setOpponentTurn();
}

void GameGUIController::BotDelay() {
    if (FinishWindowActive) return;
    setCurrentPlayerIndex(currentPlayerIndex);
    SetTurn();
}

// ---- clocks ----

// The clock stands still while a roll tumbles or a pawn walks, and starts over for each choice
// (the pawns to tap, an extra roll), on one phone as online: otherwise a player who rolled late
// in his turn, or a six, had only what was left of his 20 s to choose.
void GameGUIController::PauseTimers() {
    if (auto* s = seatAt(currentPlayerIndex))
        if (auto* clock = s->clock()) clock->Pause();
}

void GameGUIController::restartTimer() {
    if (auto* s = seatAt(currentPlayerIndex))
        if (auto* clock = s->clock()) clock->restartTimer();
}

void GameGUIController::StartTimer() {
    for (int s = 0; s < seatCount(); ++s) show(seats()[s].timer, s == currentPlayerIndex);
}

void GameGUIController::StopTimers() {
    for (auto& s : seats()) show(s.timer, false);
}

void GameGUIController::StarSound() { play(StarAudioSource); }

// ---- leavers ----

void GameGUIController::OnPlayerDisconnected(const std::string& nickname) {
    Log::info(cat("Player disconnected: ", nickname));
    // The room took the leave where its board stood: after every message it relayed before.
    afterEveryEarlierMessage([this, nickname] { applyLeave(nickname); });
}

void GameGUIController::afterEveryEarlierMessage(std::function<void()> apply) {
    if (!board || !device().service<platform::RealtimeClient>().inRoom()) return apply();
    board->deliverAfterEveryEarlierMessage([apply = std::move(apply)] {
        apply();
        return match::LudoGameController::Delivery::Done;
    });
}

void GameGUIController::applyLeave(const std::string& nickname) {
    const int s = GetPlayerPosition(nickname);
    if (s >= 0) setPlayerDisconnected(s);
    CheckPlayersIfShouldFinishGame();
}

void GameGUIController::setPlayerDisconnected(int s) {
    if (FinishWindowActive) return;
    PlayerObject* seat = seatAt(s);
    // A seat goes once: an absent player seen at the start and told as gone later is one leaver.
    if (!seat || matchEnd_.turns().left(s)) return;
    const bool decidedBefore = matchEnd_.decided();
    const bool wasRacing = matchEnd_.leave(s);
    if (!decidedBefore && matchEnd_.decided()) decidingLeaver_ = s;
    Log::info(cat("Active players: ", activePlayers()));
    if (s == currentPlayerIndex && activePlayers() > 1) {
        // Whatever the leaver's turn had pending is void; the next seat plays now.
        if (board) board->abandonTurn();
        setCurrentPlayerIndex(s);
        SetTurn();
    }
    if (auto* avatar = avatarOf(s)) avatar->PlayerLeftRoom();
    seat->isActive = false;
    device().service<match::MatchObserver>().seatLeft(s);
    show(seat->dice, false);
    if (wasRacing)
        for (int i = 0; i < 4; ++i)
            if (auto* pawn = seat->pawn(i)) pawn->GoToInitPosition(false);
}

void GameGUIController::LeaveGame(bool finishWindow) {
    if (config().passAndPlay()) {
        LoadmenuScene();
    } else if (localFinished() && !finishWindow) {
        ShowGameFinishWindow();
    } else {
        show(loadingPanel, true);
        device().service<platform::RealtimeClient>().leaveRoom();
        LoadmenuScene();
    }
    show(loadingPanel, true);
}

void GameGUIController::LoadmenuScene() {
    auto& gm = GameManager::Instance();
    gm.roomOwner = false;
    gm.resetAllData();
    show(loadingPanel, false);
    device().loadScene("MenuScene");
}

void GameGUIController::askToLeave() {
    if (device().service<platform::PanelStack>().closeTop()) return;
    // A finished player loses nothing by leaving: the results are shown, or left for the menu.
    if (localFinished() || FinishWindowActive || !leaveDialog) return LeaveGame(FinishWindowActive);
    leaveDialog->ask(
        leaveQuestion(), "Leave", [this] { LeaveGame(false); }, "Stay");
}

// What leaving costs, as it is for this kind of match: only a paid match in a room took a fee,
// and a phone passed round ends the match for everybody at it.
std::string GameGUIController::leaveQuestion() const {
    if (config().passAndPlay()) return "End the match for everyone? It is free: nothing is lost.";
    if (!entryFeePaid()) return "Leave the match? It is free: nothing is lost.";
    return cat("Leave the match? Your entry fee of ", config().currentBetAmount, " is lost.");
}

// The fee is paid as an online match's scene loads; a match on this phone never takes one.
bool GameGUIController::entryFeePaid() const { return roomDecides() && config().currentBetAmount > platform::Money{}; }

void GameGUIController::OnBackbtnClick() {
    auto& gm = GameManager::Instance();
    gm.isLocalMultiplayer = false;
    gm.gameSceneStarted = false;
    gm.opponentsIDs = {};
    gm.opponentsAvatars = {};
    gm.opponentsNames = {};
    device().loadScene(1);
}

// ---- the end of the match ----

void GameGUIController::FinishedGame() {
    const PlayerObject* seat = seatAt(currentPlayerIndex);
    if (!seat) return;
    SetFinishGame(seat->id, seat->id == myId);
}

void GameGUIController::SetFinishGame(const std::string& id, bool me) {
    const int s = GetPlayerPosition(id);
    if (s < 0) {
        Log::warn(cat("finish of an unknown seat '", id, "' ignored"));
        return;
    }
    if (matchEnd_.placeOf(s) > 0) return;  // a seat is placed once
    Log::info("SET FINISH");
    const int placing = matchEnd_.finish(s);
    if (auto* avatar = avatarOf(s)) {
        avatar->setName("");
        avatar->Active = false;
        avatar->finished = true;
        if (placing == 1) show(avatar->Crown, true);
    }
    show(seats()[s].dice, false);
    device().service<match::MatchObserver>().seatFinished(s, placing);
    if (!me) {
        const PlayerObject* current = seatAt(currentPlayerIndex);
        if (current && current->isBot) SendFinishTurn();
    } else {
        reportLocalFinish(placing);
    }
    if (auto* avatar = avatarOf(s)) avatar->setPositionSprite(placing);
    CheckPlayersIfShouldFinishGame();
}

void GameGUIController::reportLocalFinish(int placing) {
    auto& realtime = device().service<platform::RealtimeClient>();
    realtime.setBackgroundTimeout(match::StaticStrings::serviceDisconnectTimeoutLong);
    realtime.raiseEvent(match::rules::PlayerFinished, myId);
    Log::info("set finish call finish turn");
    SendFinishTurn();
    settleLocalSeat();
    if (placing == 1) play(WinSound);
    show(stars, placing == 1);
    if (roomDecides()) countInThePlayersRecord();
}

// Only a room's match counts in the player's record, as only those count on the server, whose
// count of matches the menu's statistics show: a match on this phone alone is not counted.
void GameGUIController::countInThePlayersRecord() {
    auto& record = GameManager::Instance().myPlayerData;
    // The count lives in the user data; the preference follows it for older readers.
    const int played = record.GetPlayedGamesCount() + 1;
    device().preferences().setInt("GamesPlayed", played);
    record.UpdateUserData({{std::string(match::MyPlayerData::GamesPlayedKey), std::to_string(played)}});
}

// Once per match: at the local seat's finish (the first place is paid as soon as it is taken),
// or when the board froze while it still raced (its fee comes back). Only a table match took a
// fee and asks for a prize.
void GameGUIController::settleLocalSeat() {
    if (localSettled_) return;
    localSettled_ = true;
    auto& ledger = device().service<match::CoinLedger>();
    const match::rules::Stakes stakes{config().currentBetAmount.units(), firstPlacePrize.units()};
    const auto amount = platform::Money::fromUnits(matchEnd_.amountFor(localSeat(), stakes));
    switch (matchEnd_.paymentOf(localSeat())) {
        case match::rules::Payment::Winning:
            Log::info(cat("running ", amount));
            if (device().preferences().getInt(match::StaticStrings::FinishingKey, 0) == 1) ledger.AddCoins(amount);
            break;
        case match::rules::Payment::FeeReturned:
            if (!config().isLocalMultiplayer) ledger.RefundEntryFee(amount);
            break;
        case match::rules::Payment::Nothing: break;
    }
}

void GameGUIController::CheckPlayersIfShouldFinishGame() {
    if (FinishWindowActive) return;
    const int a = activePlayers();
    // The one seat still racing here is this phone's: it takes the last place. Online the last
    // seat racing takes it everywhere, as in the room; on one phone a person racing is placed
    // by his own finish.
    if (a == 0 || (a == 1 && !localFinished())) {
        StopAndFinishGame();
    } else if (a == 1) {
        if (closeOutLastRacer()) StopAndFinishGame();
    } else if (localFinished()) {
        show(TIPButtonObject, true);
    }
}

void GameGUIController::Stalemate() {
    if (FinishWindowActive) return;
    StopTimers();
    matchEnd_.declareDraw();
    // A seat that finished before keeps its placing and its prize.
    settleLocalSeat();
    show(stars, false);
    ShowGameFinishWindow();
}

void GameGUIController::StopAndFinishGame() {
    StopTimers();
    SetFinishGame(myId, true);
    // Recording the local finish may itself have ended the match and opened the window.
    if (!FinishWindowActive) ShowGameFinishWindow();
}

void GameGUIController::ShowGameFinishWindow() {
    const bool first = !FinishWindowActive;
    FinishWindowActive = true;
    if (first) device().service<match::MatchObserver>().matchEnded(matchEnd_.standing());
    setText(positionText, resultNote());
    if (GameFinishWindow) GameFinishWindow->showWindow(config(), resultRows(), matchEnd_.drawn(), entryFeePaid());
    // A match in a room is found again through the menu's tables; one on this phone starts at once.
    show(playAgainButton, config().isLocalMultiplayer && startOnThisPhone);
}

void GameGUIController::PlayAgain() {
    if (!config().isLocalMultiplayer || !startOnThisPhone) return;
    auto& gm = GameManager::Instance();
    // The configuration this match was fixed with, so the new one has the same mode, seats,
    // colour and terms; only the computer's dice are drawn anew.
    static_cast<match::MatchConfig&>(gm) = config();
    gm.gameSceneStarted = false;
    startOnThisPhone(config().isPlayingWithComputer);
}

// The standing, then the seats that left; each with what it came away with.
std::vector<GameFinishWindowController::Row> GameGUIController::resultRows() const {
    std::vector<int> order = matchEnd_.standing();
    for (int s = 0; s < matchEnd_.seats(); ++s)
        if (matchEnd_.turns().left(s)) order.push_back(s);
    std::vector<GameFinishWindowController::Row> rows;
    for (int s : order) {
        const PlayerObject* seat = seatAt(s);
        rows.push_back({seat, matchEnd_.placeOf(s), SeatOutcome::of(matchEnd_, s, stakesOf(s)),
                        matchEnd_.turns().left(s) ? goneLine(s, false) : std::string(), seat && marksComputer(*seat)});
    }
    return rows;
}

// The line under the headline: how a draw came out for this seat, who left when a leave decided
// the match, a loss; a win needs no more words.
std::string GameGUIController::resultNote() const {
    if (matchEnd_.drawn()) {
        const bool refunded = matchEnd_.paymentOf(localSeat()) == match::rules::Payment::FeeReturned && entryFeePaid();
        return refunded ? kDrawRefundNote : kDrawNote;
    }
    if (const PlayerObject* leaver = seatAt(decidingLeaver_))
        return cat(leaver->name, " ", goneLine(decidingLeaver_, true));
    return localFinished() && matchEnd_.placeOf(localSeat()) != 1 ? kLostNote : "";
}

std::string GameGUIController::goneLine(int seat, bool sentence) const {
    if (!takenOut_[static_cast<std::size_t>(seat)]) return "left the match";
    constexpr int kOut = match::UpdatePlayerTimer::kMissesBeforeLeaving;
    return sentence ? cat("was taken out after ", kOut, " missed turns") : cat("taken out: ", kOut, " missed turns");
}

// A computer seat pays no fee and is paid nothing; a free match has no terms at all.
match::rules::Stakes GameGUIController::stakesOf(int seat) const {
    const PlayerObject* s = seatAt(seat);
    if (!entryFeePaid() || !s || isBotId(s->id)) return {};
    return {config().currentBetAmount.units(), firstPlacePrize.units()};
}

bool GameGUIController::closeOutLastRacer() {
    const int last = matchEnd_.lastRacer();
    const PlayerObject* seat = seatAt(last);
    if (!seat || (!isBotId(seat->id) && !roomDecides())) return false;
    if (auto* avatar = avatarOf(last)) avatar->finished = true;
    matchEnd_.closeOut();
    return true;
}

// ---- what only the room decides ----

bool GameGUIController::roomDecides() const { return !config().isLocalMultiplayer; }

// The room committed to its dice before anyone sends a seed; this phone's seed makes sure it
// could not have picked its seed for this match's draws.
void GameGUIController::sendDiceSeed() {
    auto& realtime = device().service<platform::RealtimeClient>();
    if (!roomDecides() || !realtime.inRoom()) return;
    ownDiceSeed_ = DiceCheck::newSeed(device().random());
    if (!realtime.raiseEvent(match::rules::DiceSeed, ownDiceSeed_, platform::Audience::Everyone)) ownDiceSeed_.clear();
    setText(diceCheckText, DiceCheck::kBeforeTheReveal);
}

void GameGUIController::onDiceRevealed(const platform::EventContent& content) {
    const auto* text = std::get_if<std::string>(&content);
    const auto reveal = text ? match::rules::decodeReveal(*text) : std::nullopt;
    if (!reveal) {
        Log::warn("dice reveal dropped: it is not 'seed;hard;seeds'");
        return;
    }
    DiceCheck::Match match{config().diceCommitment,
                           {},
                           board ? board->roomRolls() : std::vector<match::rules::LoggedRoll>{},
                           localSeat(),
                           ownDiceSeed_};
    for (const auto& seat : seats()) match.seats.push_back(seat.id);
    const std::string line = DiceCheck::verdict(match, *reveal);
    Log::info(cat("dice: ", line));
    setText(diceCheckText, line);
}

void GameGUIController::onSeatTimedOut(const platform::EventContent& content) {
    const auto* seat = std::get_if<std::int32_t>(&content);
    if (!seat || !seatAt(*seat)) {
        Log::warn("time-out message dropped: its content is not a seat of this match");
        return;
    }
    const int out = *seat;
    afterEveryEarlierMessage([this, out] {
        if (out != localSeat()) {
            if (!matchEnd_.turns().left(out)) takenOut_[static_cast<std::size_t>(out)] = true;
            setPlayerDisconnected(out);
            CheckPlayersIfShouldFinishGame();
            return;
        }
        GameManager::Instance().leftMatchReason = cat("You missed ", match::UpdatePlayerTimer::kMissesBeforeLeaving,
                                                      " turns, so you were taken out of the match.");
        LeaveGame(false);
    });
}

void GameGUIController::onMatchCancelled() {
    // After the room's first roll only a server that stops ends a match this way.
    const bool begun = board && !board->roomRolls().empty();
    GameManager::Instance().leftMatchReason =
        begun ? kEndedByTheServer : "The match was called off before it began: every entry fee paid for it comes back.";
    LeaveGame(false);
}

void GameGUIController::onRefused(const platform::EventRefusal& refusal) {
    namespace rules = match::rules;
    if (refusal.code != rules::DiceRolled && refusal.code != rules::PawnMoved && refusal.code != rules::TurnPassed)
        return;
    Log::warn(cat("the room refused match message ", refusal.code, ": ", refusal.reason));
    // The room plays a turn whose clock ran out there; its steps come next.
    const bool roomPlays = refusal.refusal == static_cast<int>(rules::Refusal::TurnPlayedByTheRoom);
    if (refusal.code == rules::DiceRolled) {
        if (auto* dice = seatAt(localSeat()) ? seatAt(localSeat())->diceController() : nullptr;
            dice && dice->rollAwaitsRoom()) {
            dice->abandonRoll();
            if (!roomPlays && currentPlayerIndex == localSeat() && board && board->currentSeatAwaitsRoll())
                dice->EnableShot();
        }
    } else if (refusal.code == rules::PawnMoved && board && !roomPlays && currentPlayerIndex == localSeat()) {
        board->offerMoveAgain();
    }
    showNotice(roomPlays ? "Your time ran out: this turn is played for you." : cat("Not now: ", refusal.reason, "."));
}

void GameGUIController::showNotice(const std::string& text) {
    if (!noticeText) return;
    setText(noticeText, text);
    show(noticeText, true);
    invoke("hideNotice", kNoticeSeconds, [this] { show(noticeText, false); });
}

void GameGUIController::localTurnMissed(int misses) {
    constexpr int kOut = match::UpdatePlayerTimer::kMissesBeforeLeaving;
    if (misses < kFirstWarnedMiss || misses >= kOut || !missWarning) return;
    setText(missWarningText, cat(misses, " of ", kOut, " missed turns: you will be taken out after ", kOut));
    show(missWarning, true);
    invoke("hideMissWarning", kMissWarningSeconds, [this] { show(missWarning, false); });
}

void GameGUIController::seatFinishedOnTheBoard(int seat) {
    const PlayerObject* s = seatAt(seat);
    if (s) SetFinishGame(s->id, seat == localSeat() && s->id == myId);
}

// ---- widgets ----

void GameGUIController::ToggleSound() {
    match::SoundSetting::set(device(), !match::SoundSetting::audible(device().preferences()));
    SetSoundState();
}

void GameGUIController::SetSoundState() {
    const bool on = match::SoundSetting::apply(device());
    show(audioOnIcon, on);
    show(audioOffIcon, !on);
}

void GameGUIController::ShowHideChatWindow() {
    if (ChatWindow) ChatWindow->setActive(!ChatWindow->activeSelf());
}

void GameGUIController::TIPButton() {
    if (TIPObject) TIPObject->setActive(!TIPObject->activeSelf());
}

void GameGUIController::ButtonClick(const std::string& id) {
    const int s = std::max(0, GetPlayerPosition(id));
    CurrentPlayerID = id;
    auto* avatar = avatarOf(s);
    if (!avatar || !avatar->Active || !playerInfo) return;
    if (id == myId) return playerInfo->ShowPlayerInfo(0);
    if (auto* seat = seatAt(s)) playerInfo->ShowPlayerInfo(seat->avatar, seat->name, seat->data, seat->id);
}

void GameGUIController::ShareScreenShot() {
    const std::string text =
        cat(match::StaticStrings::ShareScreenShotText, " ", device().service<match::DeploymentSettings>().appLink());
    device().service<platform::ShareSheet>().share(text, "screenshot.png");
}

void GameGUIController::onUpdate() {
    auto& keys = device().service<platform::Keyboard>();
    const bool finish = keys.consume("e"), draw = keys.consume("d");
    // In a game for coins a key must not end a match: only the developer setting turns them on.
    // Read only when one of them was pressed: this runs every frame.
    const bool developer = (finish || draw) && device().preferences().getInt(kFinishKeySetting, 0) == 1;
    if (finish && developer) FinishedGame();
    // The drawn end of a match, for looking at it without setting up a frozen board.
    if (draw && developer) Stalemate();
    // Back closes an open window of the match first, then asks before leaving.
    if (keys.consume("back")) askToLeave();
}

// ---- match messages ----

bool GameGUIController::senderIs(int actor, const std::string& nickname) const {
    return device().service<platform::RealtimeClient>().nicknameOf(actor) == nickname;
}

void GameGUIController::OnEvent(const platform::RealtimeEvent& event) {
    switch (event.code) {
        case match::rules::TurnPassed:
        case match::rules::ChatText:
        case match::rules::ChatEmoji:
        case match::rules::PlayerFinished:
        case match::rules::DiceRevealed:
        case match::rules::SeatTimedOut:
        case match::rules::MatchCancelled: break;
        default: return;
    }
    Log::debug(cat("received event: ", event.code));
    const bool fromRoom = event.senderActor == match::LudoGameController::kRoomActor;
    if (event.code == match::rules::TurnPassed) {
        onTurnPassed(event.content, event.senderActor);
    } else if (event.code == match::rules::PlayerFinished) {
        onPlayerFinished(event);
    } else if (event.code == match::rules::ChatText || event.code == match::rules::ChatEmoji) {
        onChat(event, event.code == match::rules::ChatEmoji);
    } else if (!fromRoom || !roomDecides()) {
        Log::warn(cat("match message ", event.code, " dropped: only the room says that"));
    } else if (event.code == match::rules::DiceRevealed) {
        onDiceRevealed(event.content);
    } else if (event.code == match::rules::SeatTimedOut) {
        onSeatTimedOut(event.content);
    } else {
        onMatchCancelled();
    }
}

void GameGUIController::onTurnPassed(const platform::EventContent& content, int sender) {
    const auto* seat = std::get_if<std::int32_t>(&content);
    if (!seat || *seat < 0 || *seat >= seatCount()) {
        Log::warn("turn message dropped: its content is not a seat of this match");
        return;
    }
    const int ended = *seat;
    // A seat's own phone hands on its turn; the room hands on its computer seats' and the turns
    // it played for a silent player.
    const bool fromRoom = sender == match::LudoGameController::kRoomActor;
    if (!fromRoom && !senderIs(sender, seats()[ended].id)) {
        Log::warn(cat("turn message dropped: actor ", sender, " does not sit at seat ", ended));
        return;
    }
    // The hand-over comes after the sender's roll and move: this phone shows those first.
    deliverAfterTheSendersMoves(sender, ended, [this, ended] {
        if (FinishWindowActive) return;
        setCurrentPlayerIndex(ended);
        SetTurn();
        // This phone's own turn ended: its dice and pawns rest until its next turn.
        const PlayerObject* now = seatAt(currentPlayerIndex);
        if (ended == localSeat() && board && now && now->id != myId) board->setOpponentTurn();
    });
}

void GameGUIController::deliverAfterTheSendersMoves(int sender, int seat, std::function<void()> apply) {
    if (!board) {
        apply();
        return;
    }
    board->deliverInOrder(sender, [walking = board, seat, apply = std::move(apply)] {
        if (walking->seatWalking(seat)) return match::LudoGameController::Delivery::Wait;
        apply();
        return match::LudoGameController::Delivery::Done;
    });
}

void GameGUIController::onPlayerFinished(const platform::RealtimeEvent& event) {
    const auto* id = std::get_if<std::string>(&event.content);
    if (!id || GetPlayerPosition(*id) < 0 || !senderIs(event.senderActor, *id)) {
        Log::warn("finish message dropped: it does not name the sender's own seat");
        return;
    }
    // Online every phone places a finish at the move the room took, and the last seat racing
    // as the room does: the finishing phone's word adds nothing, and could come first.
    if (roomDecides()) return;
    // A finish comes after the move that brought the last pawn home: shown here first.
    const std::string finisher = *id;
    deliverAfterTheSendersMoves(event.senderActor, GetPlayerPosition(finisher),
                                [this, finisher] { SetFinishGame(finisher, false); });
}

void GameGUIController::onChat(const platform::RealtimeEvent& event, bool emoji) {
    const auto* text = std::get_if<std::string>(&event.content);
    const auto semi = text ? text->find(';') : std::string::npos;
    if (!text || semi == std::string::npos || text->find(';', semi + 1) != std::string::npos) {
        Log::warn("chat message dropped: it is not 'item;nickname'");
        return;
    }
    const std::string item = text->substr(0, semi);
    const std::string nickname = text->substr(semi + 1);
    if (!senderIs(event.senderActor, nickname)) {
        Log::warn("chat message dropped: it does not come from the nickname it names");
        return;
    }
    Log::debug(cat("Received message ", item, " from ", nickname));
    int index = 0;
    if (emoji) {
        const auto fields = match::rules::parseIntFields(item, 1);
        if (!fields) {
            Log::warn("emoji message dropped: its index is not a number");
            return;
        }
        index = (*fields)[0];
    }
    for (auto& seat : seats()) {
        if (seat.id != nickname) continue;
        if (emoji) {
            ChatBubbles::showEmoji(seat, index, emojiSprites);
        } else {
            ChatBubbles::show(seat, item);
        }
    }
}

}  // namespace matchflow
