/*
 * Fills the results window from the rows in the order given, row i in slot i. showWindow first
 * finds the seat in place 1, which decides the headline, and from it the winner to celebrate,
 * which decides the box and the gold row. It then passes that winner to fillSlot for each row that
 * has a seat, and hides the other slots.
 */
#include "matchflow/GameFinishWindowController.hpp"

#include "match/GameManager.hpp"
#include "match/PlayerObject.hpp"
#include "matchflow/SeatOutcome.hpp"
#include "platform/Image.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"

namespace matchflow {

namespace {
using platform::setText;
using platform::show;

// Only the start of the text counts: "+50" gets the gain ink, while an empty or unsigned outcome
// gets the default colour.
platform::Colour inkOf(const std::string& outcome) {
    if (outcome.starts_with('+')) return GameFinishWindowController::kGainInk;
    if (outcome.starts_with(SeatOutcome::kMinus)) return GameFinishWindowController::kLossInk;
    return {};
}
}  // namespace

// Slots stay hidden until showWindow fills them; if this ran afterwards it would hide them again.
void GameFinishWindowController::onStart() {
    for (auto* a : AvatarsMain) show(a, false);
}

const match::PlayerObject* GameFinishWindowController::firstPlaced(const std::vector<Row>& rows) {
    for (const auto& row : rows)
        if (row.place == 1) return row.seat;
    return nullptr;
}

// Null when another phone's player came first. Then `first` still makes the headline "You Lost",
// but the box stays plain and no row turns gold.
const match::PlayerObject* GameFinishWindowController::celebratedWinner(const match::MatchConfig& match,
                                                                        const match::PlayerObject* first) {
    if (!first) return nullptr;
    if (match.passAndPlay() || first->id == match::GameManager::Instance().localPlayerId) return first;
    return nullptr;
}

// The winner's row is gold; the player's own row is marked plainly when he did not win. On one
// phone passed round no seat is the player's own.
void GameFinishWindowController::fillSlot(int slot, const Row& row, const match::MatchConfig& match,
                                          const match::PlayerObject* winner) {
    const auto& seat = *row.seat;
    show(AvatarsMain[slot], true);
    platform::setSprite(AvatarsImage[slot], seat.avatar);
    setText(Names[slot], seat.name);
    setText(Outcomes[slot], row.outcome);
    if (auto* text = Outcomes[slot] ? Outcomes[slot]->get<platform::Text>() : nullptr)
        text->colour = inkOf(row.outcome);
    setText(Gone[slot], row.gone);
    show(ComputerMarks[slot], row.computer);
    // The place itself is the index, so place 2 shows placeSprites[2]; place 0 means not placed
    // and hides the indicator.
    const bool placed = row.place > 0 && row.place <= kSlots;
    show(placeIndicators[slot], placed);
    if (placed) platform::setSprite(placeIndicators[slot], placeSprites[row.place]);
    const bool own = !match.passAndPlay() && seat.id == match::GameManager::Instance().localPlayerId;
    // Compared by address, so `winner` must point to the same object as the row's seat. A null
    // winner matches no row.
    const bool won = &seat == winner;
    show(Backgrounds[slot], won || own);
    // Won goes before own, so a player who wins sees the gold row. For other rows the sprite is
    // set on a background that was just hidden.
    platform::setSprite(Backgrounds[slot], won ? kWinnerRow : kOwnRow);
}

// On one phone passed round, the phone's own seat is no more "you" than any other.
std::string GameFinishWindowController::headlineFor(const match::MatchConfig& match, const match::PlayerObject* first,
                                                    bool drawn) const {
    // Without a first place the headline is "Draw" or empty, and `first` is not read below.
    if (!first) return drawn ? "Draw" : "";
    if (match.passAndPlay()) return platform::cat(first->name, " won");
    return first->id == match::GameManager::Instance().localPlayerId ? "You won" : "You Lost";
}

void GameFinishWindowController::showWindow(const match::MatchConfig& match, const std::vector<Row>& rows, bool drawn,
                                            bool paid) {
    const auto* first = firstPlaced(rows);
    const auto headline = headlineFor(match, first, drawn);
    setText(Headline, headline);
    const auto* winner = celebratedWinner(match, first);
    platform::setSprite(Box, winner ? kWinBox : kPlainBox);
    // The note says what the headline does not; on a phone passed round it would speak for one seat.
    if (auto* note = Note ? Note->get<platform::Text>() : nullptr)
        show(Note, !note->text.empty() && note->text != headline && !match.passAndPlay());
    show(ServiceNote, paid);
    show(Window, true);
    for (int slot = 0; slot < kSlots; ++slot) {
        // A row without a seat hides its slot and leaves a gap, since later rows keep their own
        // index. fillSlot relies on this test, as it dereferences the seat.
        const bool used = slot < static_cast<int>(rows.size()) && rows[static_cast<std::size_t>(slot)].seat;
        show(AvatarsMain[slot], used);
        if (used) fillSlot(slot, rows[static_cast<std::size_t>(slot)], match, winner);
    }
}

}  // namespace matchflow
