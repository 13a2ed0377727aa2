/*
 * Plays a match as a plain loop over the rules board: take a roll, resolve it, choose a pawn,
 * apply the move, then keep or pass the turn. The board holds the state of play, and the tally and
 * transcript are written alongside it. An object plays one match, since the roll counter, board
 * and tally are not reset.
 */
#include "apps/sim/RulesTable.hpp"

#include "apps/sim/SimOptions.hpp"
#include "apps/sim/TranscriptLine.hpp"
#include "match/GameManager.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Device.hpp"

namespace apps {

namespace rules = match::rules;
namespace line_of = transcript_line;

namespace {

// The match's dice script, drawn by the phone's own drawing on a phone seeded as the
// scene simulator seeds its first phone, so both kinds roll alike for one seed.
std::vector<int> drawScript(std::uint64_t seed) {
    // This phone exists just for the drawing and is gone on return, so the dice are handed back as
    // a copy.
    platform::Device device(platform::Device::Options{"rules", mixSeed(seed, 0), {}});
    platform::Device::Scope scope(device);
    auto& manager = online::OnlineManager::instance();
    manager.drawBotMoves();
    return match::GameManager::Instance().botDiceValues;
}

}  // namespace

// Dice and move choices get generators with separate salts, so a level that draws random moves
// doesn't shift the fair dice that follow.
RulesTable::RulesTable(const Setup& setup)
    : setup_(setup),
      script_(setup.fairDice ? std::vector<int>{} : drawScript(setup.seed)),
      dice_(std::vector<rules::DiceKind>(static_cast<std::size_t>(setup.seats), rules::DiceKind::Computer), false),
      draws_(mixSeed(setup.seed, 1)),
      choices_(mixSeed(setup.seed, 2)) {
    rules::MatchSetup match;
    match.mode = setup.mode;
    match.seats = setup.seats;
    board_ = rules::Board::create(match);
}

int RulesTable::nextRoll(int seat) {
    if (setup_.fairDice) return dice_.roll(seat, draws_);
    // The script starts over when it runs out: with 100 values, roll 250 uses entry 50. It must
    // not be empty, which playOut checks before the first roll.
    return script_[rolls_ % script_.size()];
}

void RulesTable::line(const std::string& text) {
    if (setup_.transcript) *setup_.transcript << text << '\n';
}

// Counts turns, not rolls: an extra roll stays within the turn and doesn't come through here.
void RulesTable::startTurn(int seat) {
    rules::beginTurn(board_, seat);
    ++tally_.turns;
    line(line_of::turn(seat));
}

void RulesTable::passTurn() { startTurn(board_.turns.next(board_.currentSeat)); }

bool RulesTable::playOut() {
    if (setup_.transcript) {
        std::vector<int> colours, bots;
        for (int s = 0; s < board_.seats; ++s) {
            colours.push_back(board_.colour[s]);
            bots.push_back(s);
        }
        line(line_of::match(modeName(static_cast<match::MyGameMode>(setup_.mode)), board_.seats, setup_.seed, colours,
                            bots, {}));
    }
    if (script_.empty() && !setup_.fairDice) return false;
    startTurn(board_.currentSeat);
    // The counter is also the script index. It moves on after a roll that moves no pawn too, as
    // continue still runs the increment.
    for (; rolls_ < kMaxRolls; ++rolls_) {
        const int seat = board_.currentSeat;
        const int value = nextRoll(seat);
        line(line_of::roll(seat, value));
        const rules::RollOutcome roll = rules::resolveRoll(board_, value);
        // A deadlock ends the match as a draw before any pawn is chosen.
        if (roll.deadlocked) {
            end(true);
            return true;
        }
        const int pawn = rules::levelPawn(setup_.levels[seat], board_, seat, value, roll.movable, choices_);
        // A negative pawn means there is no move to make, so the turn passes with no move or
        // digest line.
        if (pawn < 0) {
            passTurn();
            continue;
        }
        const rules::Outcome o = rules::apply(board_, {seat, pawn, value});
        tellMove(o);
        if (o.seatFinished) line(line_of::finish(seat, o.place));
        // Tested before matchOver, so this mode stops at the first finish without placing the
        // remaining seats.
        if (setup_.untilWinner && o.seatFinished) {
            end(false);
            return true;
        }
        if (o.matchOver) {
            // closeOut must run before end, so that the seat it places is already in the standing
            // that end reads.
            if (const int last = board_.turns.closeOut(); last >= 0)
                line(line_of::finish(last, board_.turns.placeOf(last)));
            end(false);
            return true;
        }
        if (!o.extraRoll) passTurn();
    }
    return false;
}

void RulesTable::tellMove(const rules::Outcome& o) {
    const int seat = o.move.seat;
    // A joint moves as two pawns over the same path, so the partner gets a move line of its own.
    if (o.partner >= 0) line(line_of::move(seat, o.partner, o.from, o.to));
    line(line_of::move(seat, o.move.pawn, o.from, o.to));
    for (const auto& e : o) {
        switch (e.kind) {
            case rules::Outcome::Kind::Captured: line(line_of::capture(e.seat, e.pawn)); break;
            case rules::Outcome::Kind::JointFormed: line(line_of::joint(e.seat, e.pawn, e.other)); break;
            case rules::Outcome::Kind::JointDissolved: line(line_of::unjoint(e.seat, e.pawn, e.other)); break;
            case rules::Outcome::Kind::ReachedHome: line(line_of::home(e.seat, e.pawn)); break;
        }
    }
    tellDigest();
}

void RulesTable::tellDigest() {
    ++moves_;
    if (!setup_.transcript) return;
    line_of::Digest digest;
    // Goes through seats and then pawns, the order MatchRecorder::boardDigest uses; another order
    // would change the digest.
    for (int s = 0; s < board_.seats; ++s)
        for (int p = 0; p < rules::Board::kPawns; ++p) digest.add(board_.pawn(s, p).position);
    line(line_of::digest(0, moves_, digest.value()));
}

void RulesTable::end(bool drawn) {
    tally_.order = rules::MatchEnd(board_.turns, drawn).standing();
    tally_.ended = true;
    line(line_of::end(tally_.order));
}

}  // namespace apps
