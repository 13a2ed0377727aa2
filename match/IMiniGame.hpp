#pragma once

namespace match {

// The board's turn controller as the match controller sees it.
class IMiniGame {
public:
    virtual ~IMiniGame() = default;
    virtual void setMyTurn() = 0;
    virtual void setOpponentTurn() = 0;
    virtual void CheckShot() = 0;
    virtual void BotTurn(bool first) = 0;
    // The match controller has made `seat` current and starts its turn.
    virtual void turnStarted(int /*seat*/) {}
};

}  // namespace match
