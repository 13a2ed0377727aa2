/*
 * Settings are read live from the game manager until fixConfig stores a copy for the match; a seat
 * index outside the seated range gives null.
 */
#include "match/MatchController.hpp"

#include "match/GameManager.hpp"

namespace match {

const MatchConfig& MatchController::config() const { return fixed_ ? config_ : GameManager::Instance(); }

PlayerObject* MatchController::seatAt(int index) {
    return index < 0 || index >= seatCount() ? nullptr : &seats_[static_cast<std::size_t>(index)];
}

const PlayerObject* MatchController::seatAt(int index) const {
    return const_cast<MatchController*>(this)->seatAt(index);
}

}  // namespace match
