// The referee that checks other phones' rolls and moves: any sequence of rolls, moves,
// hand-overs and departures, with any numbers. A refusal changes nothing and is what the
// check foretold; whatever is taken leaves a board whose pawns, squares and joints agree.
// Besides the raw claims, two kinds of step play the current seat's legal roll and move,
// so that inputs reach captures, joints, homes and the end of a match.
#include <cstdint>

#include "FuzzInput.hpp"
#include "match/rules/MatchReferee.hpp"

using match::rules::Board;
using match::rules::BoardGeometry;
using match::rules::MatchReferee;
using match::rules::Refusal;

namespace {

void expectConsistent(const Board& board) {
    int onSquares = 0;
    for (const auto& square : board.squares) onSquares += square.count();
    int onPath = 0;
    for (int s = 0; s < board.seats; ++s) {
        for (int p = 0; p < Board::kPawns; ++p) {
            const auto& pawn = board.pawn(s, p);
            FUZZ_CHECK(pawn.position >= -1 && pawn.position < BoardGeometry::kPathLength);
            if (pawn.inJoint()) {
                const auto& partner = board.pawn(s, pawn.partner);
                FUZZ_CHECK(pawn.partner != p && partner.partner == p);
                FUZZ_CHECK(partner.position == pawn.position && !pawn.inYard());
                FUZZ_CHECK(partner.main != pawn.main);
            }
            if (pawn.inYard()) continue;
            ++onPath;
            const auto& square = board.square(board.squareIndex(s, pawn.position));
            int found = 0;
            for (int i = 0; i < square.count(); ++i) found += square.at(i) == Board::pawnId(s, p);
            FUZZ_CHECK(found == 1);
        }
    }
    FUZZ_CHECK(onSquares == onPath);
    FUZZ_CHECK(board.isSeat(board.currentSeat));
}

struct Snapshot {
    Board board;
    MatchReferee::Phase phase;
    int roll;
    explicit Snapshot(const MatchReferee& r) : board(r.board()), phase(r.phase()), roll(r.lastRoll()) {}
    bool same(const MatchReferee& r) const { return board == r.board() && phase == r.phase() && roll == r.lastRoll(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput input(data, size);
    match::rules::MatchSetup setup;
    const std::uint8_t shape = input.byte();
    setup.mode = static_cast<match::rules::Mode>(shape % 3);
    setup.seats = shape & 0x10 ? 4 : 2;
    setup.firstSeat = (shape >> 5) % setup.seats;
    MatchReferee referee(setup);
    expectConsistent(referee.board());

    while (!input.empty()) {
        const std::uint8_t kind = input.byte();
        const int a = input.signedByte(), b = input.signedByte(), c = input.signedByte();
        const Snapshot before(referee);
        const int current = referee.currentSeat();
        Refusal refusal = Refusal::None;
        switch (kind % 6) {
            case 0: {
                const Refusal foretold = referee.checkRoll(a, b);
                refusal = referee.roll(a, b).refusal;
                FUZZ_CHECK(refusal == foretold);
                break;
            }
            case 1: {
                const Refusal foretold = referee.checkMove(a, b, c);
                refusal = referee.move(a, b, c).refusal;
                FUZZ_CHECK(refusal == foretold);
                break;
            }
            case 2: refusal = referee.passTurn(a); break;
            case 3: referee.leave(a); break;
            case 4: refusal = referee.roll(current, 1 + (a & 0xff) % 6).refusal; break;
            default: refusal = referee.move(current, (a & 0xff) % Board::kPawns).refusal;
        }
        if (refusal != Refusal::None) FUZZ_CHECK(before.same(referee));
        expectConsistent(referee.board());
        if (referee.phase() == MatchReferee::Phase::Over) {
            FUZZ_CHECK(referee.result().decided());
            break;
        }
    }
    return 0;
}
