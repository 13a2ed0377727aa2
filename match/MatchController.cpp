/*
 * Reads come from fixConfig's copy once it is made, until then from GameManager.
 */
#include "match/MatchController.hpp"

#include "match/GameManager.hpp"

namespace match {

const MatchConfig& MatchController::config() const { return fixed_ ? config_ : GameManager::Instance(); }

}  // namespace match
