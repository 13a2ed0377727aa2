#pragma once
// The phones of a room's checked match, played as a test needs them: each person asks the
// room for his roll, moves his first movable pawn and hands his turn on; what they know of
// the match is what the room relayed (its dice, its computer seats' steps), read into the
// rules core as every phone reads it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "match/rules/MatchEvents.hpp"
#include "match/rules/MatchReferee.hpp"
#include "server/rooms/RoomService.hpp"

namespace testing_support {

class RoomPhones {
public:
    // `seatIds` in the room's seat order; the persons' peers by player id.
    RoomPhones(std::vector<std::string> seatIds, std::map<std::string, server::PeerId> peers,
               match::rules::Mode mode = match::rules::Mode::Classic, int firstSeat = 0)
        : seatIds_(std::move(seatIds)), peers_(std::move(peers)), referee_(setupOf(mode, seatIds_, firstSeat)) {}

    bool over() const { return referee_.phase() == match::rules::MatchReferee::Phase::Over; }
    bool computersTurn() const { return match::rules::isComputerSeatId(seatIds_.at(seat())); }

    // The person whose turn it is takes one step, then every phone hears what the room relayed.
    void step(server::RoomService& rooms) {
        using Phase = match::rules::MatchReferee::Phase;
        const int current = referee_.currentSeat();
        const auto peer = peers_.at(seatIds_.at(seat()));
        switch (referee_.phase()) {
            case Phase::AwaitingRoll:
                EXPECT_TRUE(rooms.raiseEvent(peer, match::rules::DiceRolled,
                                             match::rules::encode(match::rules::RollMessage{1, current})));
                break;
            case Phase::AwaitingMove:
                EXPECT_TRUE(rooms.raiseEvent(
                    peer, match::rules::PawnMoved,
                    match::rules::encode(match::rules::MoveMessage{movable_.at(0), current, referee_.lastRoll()})));
                break;
            case Phase::TurnOver:
                EXPECT_TRUE(rooms.raiseEvent(peer, match::rules::TurnPassed, std::int32_t{current}));
                break;
            case Phase::Over: break;
        }
        hear(rooms);
    }

    // Reads what the room relayed to the first person's phone; the others' queues are emptied.
    void hear(server::RoomService& rooms) {
        bool first = true;
        for (const auto& [id, peer] : peers_) {
            for (const auto& delivery : rooms.poll(peer))
                if (const auto* event = std::get_if<platform::RealtimeEvent>(&delivery); event && first) apply(*event);
            first = false;
        }
    }

private:
    static match::rules::MatchSetup setupOf(match::rules::Mode mode, const std::vector<std::string>& seats,
                                            int firstSeat) {
        match::rules::MatchSetup setup;
        setup.mode = mode;
        setup.seats = static_cast<int>(seats.size());
        setup.firstSeat = firstSeat;
        return setup;
    }
    std::size_t seat() const { return static_cast<std::size_t>(referee_.currentSeat()); }

    void apply(const platform::RealtimeEvent& event) {
        const auto* text = std::get_if<std::string>(&event.content);
        if (event.code == match::rules::DiceRolled && text) {
            const auto roll = match::rules::decodeRoll(*text);
            const auto verdict = referee_.roll(roll->seat, roll->value);
            movable_.clear();
            for (int i = 0; i < verdict.outcome.movable.count; ++i) movable_.push_back(verdict.outcome.movable.pawn(i));
        } else if (event.code == match::rules::PawnMoved && text) {
            const auto move = match::rules::decodeMove(*text);
            referee_.move(move->seat, move->pawn, move->roll);
        } else if (event.code == match::rules::TurnPassed) {
            referee_.passTurn(std::get<std::int32_t>(event.content));
        }
    }

    std::vector<std::string> seatIds_;
    std::map<std::string, server::PeerId> peers_;
    match::rules::MatchReferee referee_;
    std::vector<int> movable_;
};

}  // namespace testing_support
