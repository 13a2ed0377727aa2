/*
 * Referees one match on the service's side. start() turns the room's properties and the people's
 * ids into seats and a rule setup, check() puts each dice, move or hand-over message to referee_
 * and logs what was taken, and result() reads the places back. A seat number is an index into the
 * sorted seats_, so that order must not change during a match. After the start, a taken hand-over
 * or a leave, playComputerSeats() plays on until a person has the turn or the match is over.
 */
#include "server/rooms/RoomMatch.hpp"

#include <algorithm>
#include <charconv>

#include "match/rules/MatchEvents.hpp"
#include "platform/Log.hpp"

namespace server {

using platform::cat;
namespace rules = match::rules;

namespace {

// A computer's turn is a few steps; far more means the referee and this loop disagree.
constexpr int kMaxComputerSteps = 10000;

// Only the start of "m" is compared, so "Quick" with anything after it still gives Quick. An "m"
// that matches no rule set gives nothing, even in a private room, because the fallback to Classic
// applies only when "m" is absent.
std::optional<rules::Mode> modeOf(const PropertyMap& properties) {
    const auto m = properties.find("m");
    if (m == properties.end()) {
        // A private room is chosen with the first rule set only and names none.
        const auto isPrivate = properties.find("privateRoom");
        if (isPrivate != properties.end() &&
            (isPrivate->second == "true" || isPrivate->second == "True" || isPrivate->second == "1"))
            return rules::Mode::Classic;
        return std::nullopt;
    }
    for (const auto& [name, mode] : {std::pair{"Classic", rules::Mode::Classic},
                                     std::pair{"Master", rules::Mode::Master}, std::pair{"Quick", rules::Mode::Quick}})
        if (m->second.rfind(name, 0) == 0) return mode;
    return std::nullopt;
}

// Falls back to seat 0 unless the whole of "fp" is a number below the seat count. With 4 seats "2"
// gives 2, while "4", "-1" and "2x" all give 0.
int firstSeatOf(const PropertyMap& properties, int seats) {
    const auto fp = properties.find("fp");
    if (fp == properties.end()) return 0;
    int first = 0;
    const auto [at, error] = std::from_chars(fp->second.data(), fp->second.data() + fp->second.size(), first);
    const bool whole = error == std::errc{} && at == fp->second.data() + fp->second.size();
    return whole && first >= 0 && first < seats ? first : 0;
}

}  // namespace

std::optional<RoomMatch> RoomMatch::start(std::string room, std::string matchId, std::vector<std::string> people,
                                          const Table& table, std::string* whyNot) {
    const auto mode = modeOf(table.properties);
    if (!mode) {
        *whyNot = "the room names no rule set";
        return std::nullopt;
    }
    std::vector<int> script;
    std::vector<std::string> seats = people;
    if (table.computerSeats) {
        const auto bt = table.properties.find("bt");
        auto parsed = bt == table.properties.end() ? std::nullopt : rules::parseDiceScript(bt->second);
        // An empty script is refused too, because isComputer() takes a non-empty script_ as the
        // sign that the match has computer seats.
        if (!parsed || parsed->values.empty()) {
            *whyNot = "the room's computer seats have no dice script";
            return std::nullopt;
        }
        script = std::move(parsed->values);
        for (auto& id : rules::computerSeatIds(static_cast<int>(people.size()), table.maxPlayers))
            seats.push_back(std::move(id));
    }
    // Computer seats count here: one person with three of them makes a table of four, one person
    // alone is refused.
    if (seats.size() < 2 || seats.size() > static_cast<std::size_t>(rules::TurnOrder::kMaxSeats)) {
        *whyNot = cat(seats.size(), " seats are not a table of two to four");
        return std::nullopt;
    }
    // Sorting fixes the seat numbers, so people "b" and "a" get seats 1 and 0 whatever order they
    // came in. It also puts equal ids side by side, which the duplicate check relies on.
    std::sort(seats.begin(), seats.end());
    if (std::adjacent_find(seats.begin(), seats.end()) != seats.end()) {
        *whyNot = "two seats have one id";
        return std::nullopt;
    }
    rules::MatchSetup setup;
    setup.mode = *mode;
    setup.seats = static_cast<int>(seats.size());
    // The first seat is a position in the sorted list with the computer seats included, so it can
    // only be read once the full count is known.
    setup.firstSeat = firstSeatOf(table.properties, setup.seats);
    RoomMatch match(std::move(room), std::move(matchId), std::move(seats), setup, std::move(script));
    // The first turn may belong to a computer seat, which must have played before a person's first
    // message is checked.
    match.playComputerSeats();
    return match;
}

RoomMatch::RoomMatch(std::string room, std::string matchId, std::vector<std::string> seats,
                     const rules::MatchSetup& setup, std::vector<int> script)
    : room_(std::move(room)),
      matchId_(std::move(matchId)),
      seats_(std::move(seats)),
      referee_(setup),
      script_(std::move(script)) {}

int RoomMatch::seatOf(const std::string& playerId) const {
    const auto it = std::find(seats_.begin(), seats_.end(), playerId);
    return it == seats_.end() ? -1 : static_cast<int>(it - seats_.begin());
}

// Answers false for a number out of range, so check() can pass in a seat straight from a message.
bool RoomMatch::isComputer(int seat) const {
    return !script_.empty() && seat >= 0 && seat < static_cast<int>(seats_.size()) &&
           rules::isComputerSeatId(seats_[static_cast<std::size_t>(seat)]);
}

// Checks run in the order code, sender, content, rules. The log grows only after the referee has
// accepted, so it holds just the steps that were taken.
std::optional<std::string> RoomMatch::check(const std::string& sender, int code,
                                            const platform::EventContent& content) {
    if (code != rules::DiceRolled && code != rules::PawnMoved && code != rules::TurnPassed) return std::nullopt;
    const int own = seatOf(sender);
    if (own < 0 || isComputer(own)) return "the sender has no seat in this match";
    if (code == rules::TurnPassed) {
        const auto* seat = std::get_if<std::int32_t>(&content);
        if (!seat) return "a hand-over names its seat as an integer";
        // The computer hands on its own turns, here as on every phone.
        if (isComputer(*seat)) return "a computer seat's turn is handed on by the room";
        // Any phone may take over the turn of a player whose clock ran out there, but only
        // before he rolled: a roll of his that came first wins, and the takeover is void.
        const bool takeover = *seat != own;
        if (const auto refusal = takeover ? referee_.takeOverTurn(*seat) : referee_.passTurn(*seat);
            refusal != rules::Refusal::None)
            return rules::describe(refusal);
        log_.push_back(cat("seat ", *seat, takeover ? " is taken over" : " passes"));
        // A roll or a move leaves the turn with its player until it is handed on, so of the three
        // messages only this one can bring a computer seat to play.
        playComputerSeats();
        return std::nullopt;
    }
    const auto* text = std::get_if<std::string>(&content);
    if (code == rules::DiceRolled) {
        // Content that is not a string leaves text null and is refused like a string that does not
        // decode.
        const auto roll = text ? rules::decodeRoll(*text) : std::nullopt;
        if (!roll) return "the content is not the message's fields";
        if (roll->seat != own) return "a phone rolls only for its own seat";
        if (const auto v = referee_.roll(roll->seat, roll->value); v.refusal != rules::Refusal::None)
            return rules::describe(v.refusal);
        log_.push_back(cat("seat ", roll->seat, " rolls ", roll->value));
        return std::nullopt;
    }
    const auto move = text ? rules::decodeMove(*text) : std::nullopt;
    if (!move) return "the content is not the message's fields";
    if (move->seat != own) return "a phone moves only its own pawns";
    if (const auto v = referee_.move(move->seat, move->pawn, move->roll); v.refusal != rules::Refusal::None)
        return rules::describe(v.refusal);
    log_.push_back(cat("seat ", move->seat, " moves pawn ", move->pawn, " by ", move->roll));
    return std::nullopt;
}

void RoomMatch::leave(const std::string& playerId) {
    const int seat = seatOf(playerId);
    // Leaving after the end does not reach the referee, so the decided result stands.
    if (seat < 0 || over()) return;
    referee_.leave(seat);
    log_.push_back(cat("seat ", seat, " leaves"));
    // The leaver may have had the turn, and the next seat may be a computer's.
    playComputerSeats();
}

void RoomMatch::playComputerSeats() {
    for (int steps = 0; steps < kMaxComputerSteps; ++steps) {
        // Read again on each round, since a hand-over can pass the turn from one computer seat to
        // another. A refused step and a used-up step limit both end at the error below.
        const int seat = referee_.currentSeat();
        if (over() || !isComputer(seat)) return;
        if (!playComputerStep(seat)) break;
    }
    platform::Log::error(
        cat("rooms: match ", matchId_, ": the computer seats could not play on; its later messages are refused"));
}

// One roll, move or hand-over of the computer seat whose turn it is, as the phones play it.
bool RoomMatch::playComputerStep(int seat) {
    using Phase = rules::MatchReferee::Phase;
    switch (referee_.phase()) {
        case Phase::AwaitingRoll: {
            // One counter serves all computer seats: if seat 1 takes roll 0 of the script, seat 3
            // rolling next takes roll 1. It must advance once per computer roll, or the room's
            // board drifts from the phones'.
            const int value = rules::scriptedRoll(script_, computerRolls_++);
            if (referee_.roll(seat, value).refusal != rules::Refusal::None) return false;
            log_.push_back(cat("seat ", seat, " rolls ", value, " (computer)"));
            return true;
        }
        case Phase::AwaitingMove: {
            // Read before the move, because the log line after it still names this roll.
            const int roll = referee_.lastRoll();
            const auto& board = referee_.board();
            const int pawn = rules::computerPawn(board, seat, roll, rules::legalMoves(board, seat, roll));
            if (referee_.move(seat, pawn).refusal != rules::Refusal::None) return false;
            log_.push_back(cat("seat ", seat, " moves pawn ", pawn, " by ", roll, " (computer)"));
            return true;
        }
        case Phase::TurnOver:
            if (referee_.passTurn(seat) != rules::Refusal::None) return false;
            log_.push_back(cat("seat ", seat, " passes (computer)"));
            return true;
        // Returning true sends the loop round once more, where over() ends it without an error.
        case Phase::Over: return true;
    }
    return false;
}

MatchResult RoomMatch::result() const {
    // The flags and every seat's place and fee come from this one result, so they agree with each
    // other.
    const auto decided = referee_.result();
    MatchResult r{room_, matchId_, decided.drawn(), decided.decided(), {}};
    // A seat that finished before the board deadlocked keeps its place.
    for (int seat = 0; seat < static_cast<int>(seats_.size()); ++seat)
        r.seats.push_back({seats_[static_cast<std::size_t>(seat)], decided.placeOf(seat),
                           decided.paymentOf(seat) == rules::Payment::FeeReturned});
    return r;
}

}  // namespace server
