#pragma once
// One square of the board: an invisible anchor that lists the pawns standing on it.
#include <vector>

#include "platform/Component.hpp"

namespace match {

class LudoPawnController;
class MatchController;

class LudoPathObjectController : public platform::Component {
public:
    std::vector<LudoPawnController*> pawns;  // in order of arrival
    bool isProtectedPlace = false;
    MatchController* Guicontroller = nullptr;

    void AddPawn(LudoPawnController* pawn);
    bool RemovePawn(LudoPawnController* pawn);
    int SiblingIndex() const;
    int count() const { return static_cast<int>(pawns.size()); }
    // The first pawn in the list is in a joint and another pawn stands with it.
    bool holdsJoint() const;

protected:
    void onCreate() override;

private:
    mutable int siblingIndex_ = -1;
};

}  // namespace match
