/*
 * Redraws the matchmaking screen on every update from the device's Matchmaker and the local
 * GameManager, holding only a few flags of its own. An update first decides whether the screen is
 * open, clears those flags when it has just opened, then refreshes seats, buttons, status line and
 * failure window. The button handlers act on the Matchmaker or set a flag, and the next update
 * shows the result. A random search is cancelled after a delay, so cancelPending_ has to survive
 * from frame to frame until that delay runs out.
 */
#include "online/MatchmakingScreen.hpp"

#include <algorithm>
#include <cmath>

#include "match/GameManager.hpp"
#include "match/StaticStrings.hpp"
#include "online/Matchmaker.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Button.hpp"
#include "platform/Clipboard.hpp"
#include "platform/Device.hpp"
#include "platform/Dialog.hpp"
#include "platform/Image.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ShareSheet.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"
#include "platform/realtime/RealtimeClient.hpp"

namespace online {

using match::GameManager;
using platform::cat;
using platform::setText;
using platform::show;

void MatchmakingScreen::onUpdate() {
    auto& matchmaker = Matchmaker::of(device());
    // A failure keeps the screen open after the search itself has ended, so the player can read
    // it. Once the Matchmaker reports None and no search waits to start, the next update closes
    // the screen.
    const bool wanted =
        (matchmaker.searching() && !matchmaker.started()) || matchmaker.failure() != Matchmaker::Failure::None;
    // Only the change from closed to open resets. Doing it on every frame would clear
    // cancelPending_ and drop the delayed cancel before it could run.
    if (wanted && !open_) reset();
    open_ = wanted;
    show(canvas, open_);
    if (!open_) return;
    setText(nameLabel, GameManager::Instance().nameMy);
    if (ownPicture) ownPicture->sprite = GameManager::Instance().avatarMy;
    showSeats();
    showButtons();
    const auto failure = matchmaker.failure();
    show(failedWindow, failure != Matchmaker::Failure::None);
    // The failure window offers either its OK or the retry pair, never both: trying again is
    // offered only when the server could not be reached.
    const bool unreachable = failure == Matchmaker::Failure::Unreachable;
    show(closeButton, !unreachable);
    show(retryButtons, unreachable);
    platform::Dialog::write(failedText, Matchmaker::describe(failure), platform::Dialog::Tone::Error);
}

// Opening: a room of one's own waits long in the background (friends are being invited);
// any other search only a minute.
void MatchmakingScreen::reset() {
    auto& matchmaker = Matchmaker::of(device());
    device().service<platform::RealtimeClient>().setBackgroundTimeout(matchmaker.createdPrivateRoom()
                                                                          ? OnlineManager::kBackgroundTimeoutLong
                                                                          : OnlineManager::kBackgroundTimeoutOneMinute);
    // State left by an earlier search must not leak into this one, above all a cancel still
    // waiting for its delay. With seated_ at zero, opponents already present at opening count as
    // arrivals and play the join sound.
    cancelPending_ = false;
    codeCopied_ = false;
    seated_ = 0;
    cancelInvoke();
}

// Reads the opponent slots afresh each frame and compares their count with the last frame's to
// choose a sound.
void MatchmakingScreen::showSeats() {
    const auto& gm = GameManager::Instance();
    const bool ownRoom = Matchmaker::of(device()).createdPrivateRoom();
    int seated = 0;
    for (int i = 0; i < kSeats; ++i) {
        auto& seat = seats[static_cast<std::size_t>(i)];
        const auto slot = static_cast<std::size_t>(i);
        // requiredPlayers includes the local player, who has no seat here. A table for two shows
        // seat 0 only; a table for four shows seats 0, 1 and 2.
        const bool inPlay = i < gm.requiredPlayers - 1;
        const bool taken = gm.opponentsIDs[slot] && !gm.opponentsIDs[slot]->empty();
        seated += taken ? 1 : 0;
        show(seat.root, inPlay);
        if (seat.searching) {
            show(&seat.searching->object(), inPlay && !taken && !ownRoom);
            // Nobody is searched for in a private room: its seats wait for the people asked.
            seat.searching->text = Matchmaker::of(device()).isPrivate() ? "Free seat" : "Searching...";
        }
        // In the player's own room the invite button stands where other searches show the waiting
        // label, so an empty seat never shows both.
        show(seat.invite, inPlay && !taken && ownRoom);
        // An opponent without a name is shown by his id. value_or evaluates the id even when a
        // name exists, so this expression depends on the taken check before it.
        setText(seat.name, taken ? gm.opponentsNames[slot].value_or(*gm.opponentsIDs[slot]) : std::string());
        if (seat.picture) {
            seat.picture->sprite = taken && gm.opponentsAvatars[slot] ? *gm.opponentsAvatars[slot] : platform::Sprite();
        }
    }
    // Only the totals are compared: two arrivals within one frame give one sound, and one leaving
    // while another arrives gives none.
    if (seated > seated_) platform::play(playerJoin);
    if (seated < seated_) platform::play(playerLeft);
    seated_ = seated;
}

void MatchmakingScreen::showButtons() {
    auto& matchmaker = Matchmaker::of(device());
    const bool searching = matchmaker.searching();
    const bool isPrivate = matchmaker.isPrivate();
    const bool ownRoom = matchmaker.createdPrivateRoom();
    show(roomCodePanel, isPrivate && !matchmaker.roomCode().empty());
    setText(roomCodeText, matchmaker.roomCode());
    // Cancel disappears as soon as it is pressed or another player is in the room. A private room
    // has its own leave button, which stays until the match is starting.
    show(cancelButton, searching && !isPrivate && !cancelPending_ && matchmaker.othersInRoom() == 0);
    show(leaveButton, searching && isPrivate && !matchmaker.starting());
    if (startButton) {
        show(&startButton->object(), searching && ownRoom);
        // The creator sees the button from the beginning but can press it only once the Matchmaker
        // allows a start.
        startButton->interactable = matchmaker.canStartPrivate();
    }
    setText(statusText, status());
}

// Negative input counts as zero and fractions are cut off: 65.9 becomes 65, which is 1 minute and
// 5 seconds, written "1:05". There is no hour field, so 3600 reads "60:00".
std::string MatchmakingScreen::minutesAndSeconds(double seconds) {
    const auto whole = static_cast<long>(std::max(0.0, seconds));
    const long minutes = whole / 60, rest = whole % 60;
    return cat(minutes, rest < 10 ? ":0" : ":", rest);
}

// The first condition that holds supplies the text, so the order matters. The creator is tested
// before the general private case, or he could be told to wait for himself.
std::string MatchmakingScreen::status() const {
    auto& matchmaker = Matchmaker::of(device());
    const bool ownRoom = matchmaker.createdPrivateRoom();
    if (!matchmaker.searching()) return {};
    if (matchmaker.connecting()) return kConnecting;
    if (matchmaker.starting()) return "Starting...";
    if (ownRoom) return codeCopied_ ? kCodeCopied : "Invite friends or share the code, then press Start.";
    if (matchmaker.isPrivate()) return "Waiting for the room's creator to start.";
    if (cancelPending_) return "Ending the search...";
    return searchStatus();
}

// How long the player has waited, and what happens if nobody comes.
std::string MatchmakingScreen::searchStatus() const {
    auto& matchmaker = Matchmaker::of(device());
    const auto waited = minutesAndSeconds(matchmaker.searchSeconds());
    if (matchmaker.fillingWithComputers()) return "Computer players are taking the empty seats.";
    if (matchmaker.waitingWithoutComputers())
        return cat("No players yet after ", waited, ". Try another table, or keep waiting.");
    const auto looking = cat("Looking for players: ", waited, "\n");
    if (!GameManager::Instance().isMultiplayerBot)
        return cat(looking, "This table has no computer players: if nobody comes, try another table.");
    // Past this line the wait left is positive, so the rounded-up countdown shows at least one
    // second: 0.4 reads "0:01" and 9.2 reads "0:10".
    if (matchmaker.waitLeftSeconds() <= 0) return cat(looking, "Computer players are joining.");
    // Counted down to the next whole second, so it reads 0:00 only once the wait is over.
    return cat(looking, "If nobody comes, computer players join in ",
               minutesAndSeconds(std::ceil(matchmaker.waitLeftSeconds())), ".");
}

// Waits kCancelDelaySeconds before deciding, so a player who joins meanwhile keeps the room alive.
// Until then the button is hidden and the status says the search is ending.
void MatchmakingScreen::cancelMatching() {
    cancelPending_ = true;
    invoke("cancelGameInvoke", kCancelDelaySeconds, [this] {
        // Cleared before the checks, so the screen returns to its normal search state when the
        // cancel is not carried out.
        cancelPending_ = false;
        auto& matchmaker = Matchmaker::of(device());
        platform::Log::info(cat("cancel: other players in the room: ", matchmaker.othersInRoom()));
        // Somebody already joined this random room: the match is his as well now.
        if (matchmaker.othersInRoom() > 0 || !matchmaker.cancel()) return;
        device().service<platform::RealtimeClient>().setBackgroundTimeout(OnlineManager::kBackgroundTimeoutLong);
    });
}

// Leaves at once, without the delay of cancelMatching(). The background timeout goes back to the
// long one only if the Matchmaker really cancelled.
void MatchmakingScreen::CancelWaitingForPlayer() {
    if (!Matchmaker::of(device()).cancel()) return;
    device().service<platform::RealtimeClient>().setBackgroundTimeout(OnlineManager::kBackgroundTimeoutLong);
}

void MatchmakingScreen::StartGamePrivate() { Matchmaker::of(device()).StartGamePrivate(); }

void MatchmakingScreen::ShareCode() {
    const auto& code = Matchmaker::of(device()).roomCode();
    if (code.empty()) return;
    // With no share sheet (the desktop) the invitation is copied, and the status says so.
    codeCopied_ = device().service<platform::ShareSheet>().shareOrCopy(
        cat(match::StaticStrings::SharePrivateLinkMessage, " ", code), device().service<platform::Clipboard>());
}

void MatchmakingScreen::closeFailed() { Matchmaker::of(device()).dismissFailure(); }

void MatchmakingScreen::retrySearch() { Matchmaker::of(device()).retry(); }

void MatchmakingScreen::inviteFriend() {
    // The scene may leave the callback unset, and calling an empty std::function throws.
    if (openFriends) openFriends();
}

}  // namespace online
