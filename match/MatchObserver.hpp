#pragma once
// What happens on the board, told as it happens: the simulator's transcript and the
// boards' digests listen here. The base hears nothing; one per device.
#include <vector>

#include "match/rules/MatchReferee.hpp"

namespace match {

class MatchObserver {
public:
    virtual ~MatchObserver() = default;
    // The seats are placed at their corners; the first turn is about to start.
    virtual void seated() {}
    virtual void turnStarted(int /*seat*/) {}
    virtual void rollShown(int /*seat*/, int /*value*/) {}
    // `from` and `to` are path indexes, -1 for the yard; told when the pawn starts to walk.
    virtual void moveStarted(int /*seat*/, int /*pawn*/, int /*from*/, int /*to*/) {}
    // A move (a joint's too) has finished arriving.
    virtual void moveArrived() {}
    virtual void captured(int /*seat*/, int /*pawn*/) {}
    virtual void reachedHome(int /*seat*/, int /*pawn*/) {}
    virtual void jointFormed(int /*seat*/, int /*pawn*/, int /*other*/) {}
    virtual void jointDissolved(int /*seat*/, int /*pawn*/, int /*other*/) {}
    virtual void seatLeft(int /*seat*/) {}
    virtual void seatFinished(int /*seat*/, int /*place*/) {}
    virtual void matchEnded(const std::vector<int>& /*order*/) {}
    // The match session's word: a move the referee took, whole (captures, joints, home, the
    // extra roll), told before any pawn walks; and what it refused, with why.
    virtual void moveApplied(const rules::Outcome& /*outcome*/) {}
    virtual void refused(int /*seat*/, rules::Refusal /*refusal*/) {}
};

}  // namespace match
