#include "matchflow/GameFinishWindowController.hpp"

#include "match/GameManager.hpp"
#include "platform/Image.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"

namespace matchflow {

namespace {
using platform::setText;
using platform::show;
}  // namespace

void GameFinishWindowController::onStart() {
    for (auto* a : AvatarsMain) show(a, false);
}

const match::PlayerObject* GameFinishWindowController::celebratedWinner(
    const match::MatchConfig& match, const std::vector<match::PlayerObject*>& playersFinished) {
    if (playersFinished.empty()) return nullptr;
    const auto* first = playersFinished.front();
    if (match.passAndPlay() || first->id == match::GameManager::Instance().localPlayerId) return first;
    return nullptr;
}

// The winner's row is gold; the player's own row is marked plainly when he did not win. On one
// phone passed round no seat is the player's own.
void GameFinishWindowController::fillSlot(int slot, const match::PlayerObject& seat, const match::MatchConfig& match,
                                          const match::PlayerObject* winner) {
    show(AvatarsMain[slot], true);
    platform::setSprite(AvatarsImage[slot], seat.avatar);
    setText(Names[slot], seat.name);
    const bool own = !match.passAndPlay() && seat.id == match::GameManager::Instance().localPlayerId;
    const bool won = &seat == winner;
    show(Backgrounds[slot], won || own);
    platform::setSprite(Backgrounds[slot], won ? kWinnerRow : kOwnRow);
}

// On one phone passed round, the phone's own seat is no more "you" than any other.
std::string GameFinishWindowController::headlineFor(const match::MatchConfig& match,
                                                    const std::vector<match::PlayerObject*>& playersFinished,
                                                    bool drawn) const {
    if (drawn && playersFinished.empty()) return "Draw";
    if (playersFinished.empty()) return {};
    const auto& first = *playersFinished.front();
    if (match.passAndPlay()) return platform::cat(first.name, " won");
    return first.id == match::GameManager::Instance().localPlayerId ? "You won" : "You Lost";
}

void GameFinishWindowController::showWindow(const match::MatchConfig& match,
                                            const std::vector<match::PlayerObject*>& playersFinished,
                                            const std::vector<match::PlayerObject*>& otherPlayers,
                                            platform::Money firstPlacePrize, platform::Money secondPlacePrize,
                                            bool drawn) {
    if (secondPlacePrize.isZero() || drawn) show(PrizeMainObjects[1], false);
    if (drawn && playersFinished.empty()) show(PrizeMainObjects[0], false);
    setText(prizeText[0], platform::cat(firstPlacePrize));
    setText(prizeText[1], platform::cat(secondPlacePrize));
    // A match for nothing shows no prize of nothing.
    if (firstPlacePrize.isZero()) show(PrizeMainObjects[0], false);
    const auto headline = headlineFor(match, playersFinished, drawn);
    setText(Headline, headline);
    const auto* winner = celebratedWinner(match, playersFinished);
    platform::setSprite(Box, winner ? kWinBox : kPlainBox);
    // The note says what the headline does not; on a phone passed round it would speak for one seat.
    if (auto* note = Note ? Note->get<platform::Text>() : nullptr)
        show(Note, note->text != headline && !match.passAndPlay());
    show(Window, true);
    int slot = 0;
    for (const auto* seat : playersFinished) {
        if (slot >= kSlots) break;
        fillSlot(slot++, *seat, match, winner);
    }
    for (const auto* seat : otherPlayers) {
        if (slot >= kSlots) break;
        if (slot == 1) show(PrizeMainObjects[1], false);  // nobody took the second place
        fillSlot(slot, *seat, match, winner);
        if (otherPlayers.size() >= 2 || drawn) show(placeIndicators[slot], false);  // still playing: no placing
        ++slot;
    }
}

}  // namespace matchflow
