#include "match/LudoPathObjectController.hpp"

#include <algorithm>

#include "match/LudoPawnController.hpp"
#include "match/MatchController.hpp"
#include "platform/Device.hpp"
#include "platform/Image.hpp"

namespace match {

void LudoPathObjectController::onCreate() {
    if (auto* picture = object().get<platform::Image>()) picture->setEnabled(false);
}

void LudoPathObjectController::AddPawn(LudoPawnController* pawn) {
    pawns.push_back(pawn);
    if (!isProtectedPlace) return;
    // Looked up on the first star landing, not by each of the board's squares at creation.
    if (!Guicontroller) Guicontroller = device().findComponent<MatchController>(true);
    if (Guicontroller) Guicontroller->StarSound();
}

bool LudoPathObjectController::RemovePawn(LudoPawnController* pawn) {
    auto it = std::find(pawns.begin(), pawns.end(), pawn);
    if (it == pawns.end()) return false;
    pawns.erase(it);
    return true;
}

int LudoPathObjectController::SiblingIndex() const {
    // Squares are fixed anchors: their draw order never changes once the board is built.
    if (siblingIndex_ < 0) siblingIndex_ = object().siblingIndex();
    return siblingIndex_;
}

bool LudoPathObjectController::holdsJoint() const { return pawns.size() > 1 && pawns.front()->pawnInJoint != nullptr; }

}  // namespace match
