/*
 * Plays one match of a room with the server as its authority: phones' messages are checked against
 * the referee, the room draws the dice, and it plays for computer seats and for people whose clock
 * ran out. A match goes from Starting to Playing to Over, and begins when the fees and seeds it
 * waits for are in, or at the start deadline if the fees are paid. Messages and the passing of
 * time both end in relays, whose order matters to the phones. After a step the time its display
 * takes is added first, and the next due time is worked out from that.
 */
#include "server/rooms/RoomMatch.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

#include "match/rules/MatchEvents.hpp"
#include "platform/Log.hpp"

namespace server {

using platform::cat;
namespace rules = match::rules;
using rules::Refusal;

namespace {

// How long the phones take to show what the room relays, so that the room's next step, and a
// person's clock, start where the phones are.
constexpr double kRollShowSeconds = 0.3;     // the dice tumbles
constexpr double kThinkSeconds = 0.3;        // before the room's own next step
constexpr double kRollSeenSeconds = 1.0;     // a value the room rolled for itself stays in sight
constexpr double kSquareSeconds = 0.17;      // a pawn's glide from square to square
constexpr double kCaptureShowSeconds = 2.0;  // a captured pawn walks back to its yard
constexpr double kPassShowSeconds = 0.3;
// A turn is a few steps; far more in one call means the room and the rules disagree.
constexpr int kMaxStepsPerAdvance = 10000;
// Later than any finite clock value, so a match due at this time does nothing more in advance().
constexpr double kNever = std::numeric_limits<double>::infinity();

// Finds the rule set from the start of "m", so "Classic" with anything after it is still Classic.
// The comparison is case-sensitive.
std::optional<rules::Mode> modeOf(const PropertyMap& properties) {
    const auto m = properties.find("m");
    if (m == properties.end()) {
        // A private room is chosen with the first rule set only and names none.
        const auto isPrivate = properties.find("privateRoom");
        if (isPrivate != properties.end() &&
            (isPrivate->second == "true" || isPrivate->second == "True" || isPrivate->second == "1"))
            return rules::Mode::Classic;
        // Without a rule set there is no match: start() turns this into its refusal.
        return std::nullopt;
    }
    for (const auto& [name, mode] : {std::pair{"Classic", rules::Mode::Classic},
                                     std::pair{"Master", rules::Mode::Master}, std::pair{"Quick", rules::Mode::Quick}})
        if (m->second.rfind(name, 0) == 0) return mode;
    // An "m" that is there but matches no name gives no mode, even in a private room; the Classic
    // fallback above is for a missing "m".
    return std::nullopt;
}

// Reads "fp" as a seat index and falls back to 0 for anything that is not wholly a number in
// range. With four seats "2" gives 2, while "4", "-1", "2x" and an empty text give 0.
int firstSeatOf(const PropertyMap& properties, int seats) {
    const auto fp = properties.find("fp");
    if (fp == properties.end()) return 0;
    int first = 0;
    const auto [at, error] = std::from_chars(fp->second.data(), fp->second.data() + fp->second.size(), first);
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // position must be checked too; otherwise "2x" would pass as 2.
    const bool whole = error == std::errc{} && at == fp->second.data() + fp->second.size();
    return whole && first >= 0 && first < seats ? first : 0;
}

// A missing key and an empty value look the same to the caller.
std::string propertyOr(const PropertyMap& properties, const char* key) {
    const auto it = properties.find(key);
    return it == properties.end() ? std::string{} : it->second;
}

bool isPrivateRoom(const PropertyMap& properties) {
    const auto value = propertyOr(properties, "privateRoom");
    return value == "true" || value == "True" || value == "1";
}

// The automatic move's pick among the movable pawns.
struct Picks {
    std::mt19937_64& generator;
    int range(int lo, int hiExclusive) {
        // An empty range answers lo, which also keeps the modulo from dividing by zero. Otherwise
        // the pick lies in [lo, hiExclusive): range(0, 3) gives 0, 1 or 2.
        return hiExclusive <= lo ? lo
                                 : lo + static_cast<int>(generator() % static_cast<std::uint64_t>(hiExclusive - lo));
    }
};

// The time the phones need to show a move. From 10 to 14 with one capture it is 4 * 0.17 + 2.0 =
// 2.68 seconds. A negative `from` counts as one square, since the difference would not be a
// distance on the track.
double moveShowSeconds(const rules::Outcome& outcome) {
    const int squares = outcome.from < 0 ? 1 : std::max(1, outcome.to - outcome.from);
    return squares * kSquareSeconds + outcome.captures * kCaptureShowSeconds;
}

}  // namespace

// Builds the match, or writes the reason to whyNot and returns nothing. whyNot must not be null;
// it is left alone on success.
std::optional<RoomMatch> RoomMatch::start(const Setup& setup, std::string* whyNot) {
    const auto mode = modeOf(setup.properties);
    if (!mode) {
        *whyNot = "the room names no rule set";
        return std::nullopt;
    }
    // A private room never gets computer seats, even when the setup asks for them: it needs
    // exactly two or four people. Any other room is filled up with computers if allowed, and must
    // otherwise hold exactly maxPlayers people.
    const bool privateRoom = isPrivateRoom(setup.properties);
    const int people = static_cast<int>(setup.people.size());
    std::vector<std::string> seats = setup.people;
    if (setup.computerSeats && !privateRoom) {
        for (auto& id : rules::computerSeatIds(people, setup.maxPlayers)) seats.push_back(std::move(id));
    } else if (privateRoom ? people != 2 && people != 4 : people != setup.maxPlayers) {
        *whyNot = privateRoom ? cat("a private room starts with two or four people, not ", people)
                              : cat("the room holds ", people, " of its ", setup.maxPlayers, " players");
        return std::nullopt;
    }
    // Checked on the final table, computers included, because a public room's maxPlayers may
    // itself be a number the rules have no table for, such as three.
    if (seats.size() < 2 || seats.size() > static_cast<std::size_t>(rules::TurnOrder::kMaxSeats) || seats.size() == 3) {
        *whyNot = cat(seats.size(), " seats are not a table of two or four");
        return std::nullopt;
    }
    // A seat's number is its place among the sorted ids, not the order of joining: people "b" and
    // "a" sit as a = 0, b = 1. The duplicate check below also needs the order, as it compares
    // neighbours only.
    std::sort(seats.begin(), seats.end());
    if (std::adjacent_find(seats.begin(), seats.end()) != seats.end()) {
        *whyNot = "two seats have one id";
        return std::nullopt;
    }
    rules::MatchSetup rulesSetup;
    rulesSetup.mode = *mode;
    rulesSetup.seats = static_cast<int>(seats.size());
    // The first seat counts in the sorted order, so it is read after the seats are final.
    rulesSetup.firstSeat = firstSeatOf(setup.properties, rulesSetup.seats);
    return RoomMatch(setup, std::move(seats), rulesSetup);
}

RoomMatch::RoomMatch(const Setup& setup, std::vector<std::string> seats, const rules::MatchSetup& rulesSetup)
    : room_(setup.room),
      matchId_(setup.matchId),
      seats_(std::move(seats)),
      referee_(rulesSetup),
      policy_(setup.policy),
      seed_(setup.seed),
      commitment_(platform::FairDraws::commitment(setup.seed)),
      payersToCome_(setup.payersToCome),
      startDeadline_(setup.now + setup.policy.startSeconds) {
    const auto& p = setup.properties;
    // The bet is passed on for private rooms only; elsewhere the field stays empty.
    table_ = {propertyOr(p, "m"), propertyOr(p, "t"), isPrivateRoom(p),
              isPrivateRoom(p) ? propertyOr(p, "betAmount") : "", static_cast<int>(seats_.size())};
    // One kind per seat, in seat order, since the dice are later asked by seat number. The
    // parameter `seats` has been moved from by now, so the body works with seats_.
    std::vector<rules::DiceKind> kinds;
    for (std::size_t s = 0; s < seats_.size(); ++s)
        kinds.push_back(rules::isComputerSeatId(seats_[s]) ? rules::DiceKind::Computer : rules::DiceKind::Person);
    dice_ = rules::MatchDice(std::move(kinds), policy_.computerDiceLean);
    // A seat that sends no seed keeps the empty text here, which still takes its place when the
    // seeds are joined.
    seedOf_.assign(seats_.size(), "");
    seeded_.assign(seats_.size(), false);
    misses_.assign(seats_.size(), 0);
    // Only the automatic move's pick comes from here; it needs no secrecy, just no pattern.
    std::seed_seq picks(seed_.begin(), seed_.end());
    choices_.seed(picks);
}

int RoomMatch::seatOf(const std::string& playerId) const {
    const auto it = std::find(seats_.begin(), seats_.end(), playerId);
    return it == seats_.end() ? -1 : static_cast<int>(it - seats_.begin());
}

bool RoomMatch::isComputer(int seat) const {
    return seat >= 0 && seat < static_cast<int>(seats_.size()) &&
           rules::isComputerSeatId(seats_[static_cast<std::size_t>(seat)]);
}

int RoomMatch::missesOf(int seat) const {
    return seat >= 0 && seat < static_cast<int>(misses_.size()) ? misses_[static_cast<std::size_t>(seat)] : 0;
}

// take() treats whatever is not a seed, roll or move as a pass, so this is the set of codes it is
// meant to be given.
bool RoomMatch::isMatchMessage(int code) {
    return code == rules::DiceRolled || code == rules::PawnMoved || code == rules::TurnPassed ||
           code == rules::DiceSeed;
}

RoomMatch::Verdict RoomMatch::refuse(Refusal refusal) const { return {refusal, rules::describe(refusal), {}}; }

// ---- the phones' messages ----

RoomMatch::Verdict RoomMatch::take(const std::string& sender, int code, const platform::EventContent& content,
                                   double now) {
    // The seat comes from who sent the message. The roll, move and pass handlers then compare the
    // seat named inside it with this one, so a phone cannot act for another seat.
    const int own = seatOf(sender);
    if (!isPerson(own)) return refuse(Refusal::NotTheSendersSeat);
    if (over()) return refuse(Refusal::MatchOver);
    if (code == rules::DiceSeed) return takeSeed(own, content, now);
    // A turn whose clock ran out is the room's until it ends.
    if (roomTurn_ == own && referee_.currentSeat() == own) return refuse(Refusal::TurnPlayedByTheRoom);
    // Rolls go ahead of the begun() check because an early one is kept for the begin; an early
    // move or pass is refused.
    if (code == rules::DiceRolled) return takeRoll(own, content, now);
    if (!begun()) return refuse(Refusal::MatchNotBegun);
    if (code == rules::PawnMoved) return takeMove(own, content, now);
    return takePass(own, content, now);
}

RoomMatch::Verdict RoomMatch::takeSeed(int seat, const platform::EventContent& content, double now) {
    const auto* text = std::get_if<std::string>(&content);
    if (!text || !rules::isDiceSeed(*text)) return refuse(Refusal::MalformedMessage);
    const auto s = static_cast<std::size_t>(seat);
    // One seed per seat, and none after the begin: the joined seeds are fixed then, and every die
    // is computed from them.
    if (begun() || seeded_[s]) return refuse(Refusal::DiceAlreadyDrawn);
    seedOf_[s] = *text;
    seeded_[s] = true;
    // Every phone may know the others' seeds: the room committed to its own before any came.
    Verdict verdict;
    // Relayed before maybeBegin(), which may add the held roll: the phones then have the last seed
    // before the first die.
    verdict.relays.push_back({rules::DiceSeed, *text, seats_[s]});
    maybeBegin(now, verdict.relays);
    return verdict;
}

// A phone asks for its roll; whatever value it names, the room draws it.
RoomMatch::Verdict RoomMatch::takeRoll(int seat, const platform::EventContent& content, double now) {
    const auto* text = std::get_if<std::string>(&content);
    const auto request = text ? rules::decodeRoll(*text) : std::nullopt;
    if (!request) return refuse(Refusal::MalformedMessage);
    if (request->seat != seat) return refuse(Refusal::NotTheSendersSeat);
    // The 1 merely fills the value parameter; the question is whether this seat may roll now.
    // Asking before drawing means a refused request does not use up a draw number.
    if (const auto refusal = referee_.checkRoll(seat, 1); refusal != Refusal::None) return refuse(refusal);
    Verdict verdict;
    if (!begun()) {
        // Answered once every seed and fee is in.
        heldRoll_ = seat;
        // Kept so that the roll sent at the begin still names the phone that asked for it.
        heldRollSender_ = seats_[static_cast<std::size_t>(seat)];
        // Neither a refusal nor a relay: the sender's answer is the roll that begin() sends later.
        return verdict;
    }
    verdict.relays.push_back(rollFor(seat, seats_[static_cast<std::size_t>(seat)], "", now));
    endIfOver(verdict.relays);
    return verdict;
}

RoomMatch::Verdict RoomMatch::takeMove(int seat, const platform::EventContent& content, double now) {
    const auto* text = std::get_if<std::string>(&content);
    const auto move = text ? rules::decodeMove(*text) : std::nullopt;
    if (!move) return refuse(Refusal::MalformedMessage);
    if (move->seat != seat) return refuse(Refusal::NotTheSendersSeat);
    // The referee judges and plays the move in one call, so nothing of the room's own state may
    // change before its refusal has been checked.
    const auto verdict = referee_.move(seat, move->pawn, move->roll);
    if (verdict.refusal != Refusal::None) return refuse(verdict.refusal);
    log_.push_back(cat("seat ", seat, " moves pawn ", move->pawn, " by ", move->roll));
    // Must come before turnBegins(), which starts the next clock from the end of this display.
    stepShown(now, moveShowSeconds(verdict.outcome));
    Verdict taken;
    // Encoded afresh from the decoded fields, so the other phones get the room's own form of the
    // move and not the sender's text.
    taken.relays.push_back({rules::PawnMoved, rules::encode(*move), seats_[static_cast<std::size_t>(seat)]});
    // A match that this move decided is closed first; turnBegins() then sees the stage and leaves
    // nothing due.
    endIfOver(taken.relays);
    turnBegins(now);
    return taken;
}

RoomMatch::Verdict RoomMatch::takePass(int seat, const platform::EventContent& content, double now) {
    const auto* passed = std::get_if<std::int32_t>(&content);
    if (!passed) return refuse(Refusal::MalformedMessage);
    // Nobody hands on another seat's turn: the room's clock takes care of a silent player.
    if (*passed != seat) return refuse(Refusal::NotTheSendersSeat);
    if (const auto refusal = referee_.passTurn(seat); refusal != Refusal::None) return refuse(refusal);
    log_.push_back(cat("seat ", seat, " passes"));
    stepShown(now, kPassShowSeconds);
    Verdict taken;
    taken.relays.push_back({rules::TurnPassed, std::int32_t{seat}, seats_[static_cast<std::size_t>(seat)]});
    endIfOver(taken.relays);
    turnBegins(now);
    return taken;
}

// ---- the dice ----

int RoomMatch::drawRoll(int seat) {
    // Each roll has its own number, which together with the two seeds determines the die. The
    // joined seeds are set in begin(), so nothing may be drawn earlier, and skipping or reusing a
    // number would upset a later recomputation.
    platform::FairDraws draws(seed_, joinedSeeds_, rollsDrawn_++);
    return dice_.roll(seat, draws);
}

// Draws, books and times one roll, for a phone's request and for the room's own step alike. `by`
// is added to the log line only; an empty `sender` marks a roll that no phone asked for.
RoomMatch::Relay RoomMatch::rollFor(int seat, const std::string& sender, const char* by, double now) {
    const int value = drawRoll(seat);
    const auto verdict = referee_.roll(seat, value);
    if (verdict.refusal != Refusal::None)
        platform::Log::error(
            cat("rooms: match ", matchId_, ": its own roll was refused: ", rules::describe(verdict.refusal)));
    // rollsOf() reads this line back by its word positions, so the two must change together.
    log_.push_back(cat("seat ", seat, " rolls ", value, by));
    stepShown(now, kRollShowSeconds);
    // The longer pause applies if the room plays next. At 100 with pace 1 and nothing else on
    // show, the tumble ends at 100.3 and the room's move is due at 101.3. A person's clock ignores
    // the pause.
    turnBegins(now, kRollSeenSeconds);
    return {rules::DiceRolled, rules::encode(rules::RollMessage{value, seat}), sender};
}

// ---- what the room does by itself ----

double RoomMatch::nextDue() const {
    switch (stage_) {
        case Stage::Starting: return startDeadline_;
        case Stage::Playing: return due_;
        case Stage::Over: return kNever;
    }
    return kNever;
}

// Plays everything due up to `now`. Each step happens at its own due time and not at `now`, so a
// late call catches up with the same timing as several punctual ones.
std::vector<RoomMatch::Relay> RoomMatch::advance(double now) {
    std::vector<Relay> out;
    int steps = 0;
    while (nextDue() <= now) {
        if (++steps > kMaxStepsPerAdvance) {
            platform::Log::error(cat("rooms: match ", matchId_, ": the room could not play on; it is called off"));
            cancel("the room could not play on", out);
            break;
        }
        if (stage_ == Stage::Starting) {
            // While the list of payers is still to come, nobody can be known to have paid, so that
            // counts as unpaid too.
            const bool unpaid = payersToCome_ || std::any_of(payers_.begin(), payers_.end(),
                                                             [&](const std::string& p) { return !paid_.contains(p); });
            if (unpaid) {
                cancel("an entry fee was not paid in time", out);
            } else {
                // Begins at the deadline itself, so the first clocks do not depend on when this
                // call came. The loop goes on, as the first steps may already be due.
                begin(startDeadline_, out);  // a phone that sent no seed plays with none
            }
            continue;
        }
        // Read before the step, which sets due_ anew.
        const double at = due_;
        const int seat = referee_.currentSeat();
        // Computer seats and turns the room has taken over are played; for anybody else, being due
        // means the clock ran out.
        if (isComputer(seat) || roomTurn_ == seat) {
            playStep(seat, at, out);
        } else {
            timeOut(seat, at, out);
        }
    }
    return out;
}

// Plays one step, a roll, a move or a pass, and leaves the next one to the due time it sets. A
// whole turn therefore takes several rounds of advance(), spaced for the phones.
void RoomMatch::playStep(int seat, double at, std::vector<Relay>& out) {
    using Phase = rules::MatchReferee::Phase;
    const bool computer = isComputer(seat);
    const char* by = computer ? " (computer)" : " (room)";
    switch (referee_.phase()) {
        case Phase::AwaitingRoll: out.push_back(rollFor(seat, "", by, at)); break;
        case Phase::AwaitingMove: {
            const auto& board = referee_.board();
            const int roll = referee_.lastRoll();
            const auto movable = rules::legalMoves(board, seat, roll);
            Picks picks{choices_};
            // A computer seat picks by its level; a person's turn gets the plain automatic choice.
            // Both draw their chance from choices_, so picking a pawn never uses up a dice draw.
            const int pawn = computer ? rules::levelPawn(policy_.computerLevel, board, seat, roll, movable, picks)
                                      : rules::automaticPawn(board, seat, roll, movable, picks);
            // With no pawn to move the turn is handed on. passFor() closes a decided match itself,
            // hence the direct return.
            if (pawn < 0) return passFor(seat, by, at, out);
            const auto verdict = referee_.move(seat, pawn);
            if (verdict.refusal != Refusal::None) return passFor(seat, by, at, out);
            log_.push_back(cat("seat ", seat, " moves pawn ", pawn, " by ", roll, by));
            stepShown(at, moveShowSeconds(verdict.outcome));
            out.push_back({rules::PawnMoved, rules::encode(rules::MoveMessage{pawn, seat, roll}), ""});
            turnBegins(at);
            break;
        }
        case Phase::TurnOver: passFor(seat, by, at, out); return;
        case Phase::Over: break;
    }
    endIfOver(out);
}

void RoomMatch::passFor(int seat, const char* by, double at, std::vector<Relay>& out) {
    // If the turn cannot be handed on, the same step would come due again and again, so the match
    // is called off instead.
    if (referee_.passTurn(seat) != Refusal::None) {
        platform::Log::error(cat("rooms: match ", matchId_, ": seat ", seat, " could not be handed on"));
        return cancel("the room could not play on", out);
    }
    log_.push_back(cat("seat ", seat, " passes", by));
    // Cleared here because turnBegins() does so only when the seat changes: if the same seat is up
    // again, its player gets a clock of his own.
    roomTurn_ = -1;
    stepShown(at, kPassShowSeconds);
    out.push_back({rules::TurnPassed, std::int32_t{seat}, ""});
    endIfOver(out);
    turnBegins(at);
}

// A person's clock ran out: the room plays the rest of his turn, and after too many such turns
// he is out of the race.
void RoomMatch::timeOut(int seat, double at, std::vector<Relay>& out) {
    // The count runs over the whole match; a turn played in time does not clear it. With
    // missesBeforeRemoval at 3 the room plays the first two missed turns, and the third takes the
    // seat out.
    auto& misses = misses_[static_cast<std::size_t>(seat)];
    ++misses;
    log_.push_back(cat("seat ", seat, " misses its turn"));
    if (misses < policy_.missesBeforeRemoval) {
        roomTurn_ = seat;
        // The clock has already run out, so the first step follows at once, without the thinking
        // pause.
        return playStep(seat, at, out);
    }
    log_.push_back(cat("seat ", seat, " is out after ", misses, " missed turns"));
    referee_.leave(seat);
    roomTurn_ = -1;
    // Sent before endIfOver(), so the phones learn of the removal before the reveal it may lead
    // to.
    out.push_back({rules::SeatTimedOut, std::int32_t{seat}, ""});
    endIfOver(out);
    turnBegins(at);
}

// Displays queue up one after another. If the last one ends at 100.3 and a pass comes at 100.1,
// then at pace 1 the pass is shown by 100.6, not 100.4.
void RoomMatch::stepShown(double at, double seconds) { shownBy_ = std::max(shownBy_, at) + seconds * policy_.stepPace; }

void RoomMatch::turnBegins(double at) { turnBegins(at, kThinkSeconds); }

// Sets when the room acts next. It is called after every step, not just at a change of turn, so a
// person gets a full clock for the move after his roll as well.
void RoomMatch::turnBegins(double at, double thinkSeconds) {
    if (stage_ != Stage::Playing || referee_.phase() == rules::MatchReferee::Phase::Over) {
        due_ = kNever;
        return;
    }
    const int seat = referee_.currentSeat();
    // The room's hold on a seat ends as soon as another seat is up.
    if (roomTurn_ != seat) roomTurn_ = -1;
    const double from = std::max(shownBy_, at);
    // stepPace stretches the room's pauses but not a person's clock. With the display done at 50,
    // 15 seconds a turn and 2 of grace, the turn runs out at 67.
    due_ = isComputer(seat) || roomTurn_ == seat ? from + thinkSeconds * policy_.stepPace
                                                 : from + policy_.turnSeconds + policy_.turnGraceSeconds;
}

// ---- beginning and ending ----

void RoomMatch::maybeBegin(double now, std::vector<Relay>& out) {
    // Called after each event that may remove the last obstacle: a seed, a fee, the list of
    // payers, someone leaving. Past Starting it does nothing, so late events are harmless.
    if (stage_ != Stage::Starting || payersToCome_) return;
    for (const auto& payer : payers_)
        if (!paid_.contains(payer)) return;
    const auto& turns = referee_.board().turns;
    // Seeds are awaited from people still in the match; computers and those who left cannot hold
    // up the begin.
    for (int seat = 0; seat < static_cast<int>(seats_.size()); ++seat)
        if (isPerson(seat) && !turns.left(seat) && !seeded_[static_cast<std::size_t>(seat)]) return;
    begin(now, out);
}

void RoomMatch::begin(double now, std::vector<Relay>& out) {
    // The stage and the joined seeds come first: turnBegins() sets no due time outside Playing,
    // and the held roll below is drawn from the joined seeds.
    stage_ = Stage::Playing;
    joinedSeeds_ = rules::joinSeeds(seedOf_);
    shownBy_ = now;
    platform::Log::info(cat("rooms: match ", matchId_, " begins; the room rolls its dice",
                            std::any_of(seats_.begin(), seats_.end(), rules::isComputerSeatId)
                                ? cat("; its computer seats play ", rules::levelName(policy_.computerLevel),
                                      policy_.computerDiceLean ? " with leaning dice" : "")
                                : std::string{}));
    turnBegins(now);
    // Taken out so that it is answered once at most. It is checked again because someone may have
    // left since it was held, and the turn may now be another seat's.
    const int held = std::exchange(heldRoll_, -1);
    if (held >= 0 && held == referee_.currentSeat() && referee_.checkRoll(held, 1) == Refusal::None)
        out.push_back(rollFor(held, heldRollSender_, "", now));
    // Those who left before the begin may have decided it already.
    endIfOver(out);
}

// Ends the match without a winner. The seed is not revealed here, and result() marks the people's
// fees as returned.
void RoomMatch::cancel(const std::string& why, std::vector<Relay>& out) {
    stage_ = Stage::Over;
    cancelled_ = true;
    due_ = kNever;
    log_.push_back(cat("the match is called off: ", why));
    platform::Log::warn(cat("rooms: match ", matchId_, " is called off: ", why));
    out.push_back({rules::MatchCancelled, why, ""});
}

// May be called after any step: the stage check lets the reveal go out once. The step's own relay
// must already be in `out`, so that the reveal follows it.
void RoomMatch::endIfOver(std::vector<Relay>& out) {
    // Leavers may decide a match before its first roll.
    if (stage_ == Stage::Over || referee_.phase() != rules::MatchReferee::Phase::Over) return;
    stage_ = Stage::Over;
    due_ = kNever;
    out.push_back(reveal());
}

// Once nobody rolls again, the seed may be known: anyone can then recompute every die.
RoomMatch::Relay RoomMatch::reveal() const {
    return {rules::DiceRevealed,
            rules::encode(rules::DiceReveal{platform::FairDraws::hex(seed_), policy_.computerDiceLean, joinedSeeds_}),
            ""};
}

// Takes a player out and returns what follows from it. An id without a seat, or a match already
// over, gives no relays.
std::vector<RoomMatch::Relay> RoomMatch::leave(const std::string& playerId, double now) {
    std::vector<Relay> out;
    const int seat = seatOf(playerId);
    if (seat < 0 || over()) return out;
    if (!begun() && paysForCoins()) {
        // Nobody plays a match for coins that not everyone paid for: every fee comes back.
        cancel(cat(playerId, " left before the match began"), out);
        return out;
    }
    referee_.leave(seat);
    log_.push_back(cat("seat ", seat, " leaves"));
    if (!begun()) {
        // A roll held for the leaver must not be played at the begin.
        if (heldRoll_ == seat) heldRoll_ = -1;
        // The leaver's seed may have been the last one awaited. If the match does not begin,
        // endIfOver() still closes one that the leaving has decided.
        maybeBegin(now, out);
        endIfOver(out);
        return out;
    }
    if (roomTurn_ == seat) roomTurn_ = -1;
    endIfOver(out);
    turnBegins(now);
    return out;
}

std::vector<RoomMatch::Relay> RoomMatch::setPayers(const std::vector<std::string>& players, double now) {
    std::vector<Relay> out;
    payersToCome_ = false;
    // Only people seated here can hold up the begin; an id without a person's seat would never be
    // worth waiting for. An empty list means no fee is awaited.
    for (const auto& player : players)
        if (isPerson(seatOf(player))) payers_.insert(player);
    maybeBegin(now, out);
    return out;
}

std::vector<RoomMatch::Relay> RoomMatch::feeBooked(const std::string& playerId, double now) {
    std::vector<Relay> out;
    // Remembered even if the payers are not known yet: a fee booked before setPayers() counts once
    // the list is there.
    paid_.insert(playerId);
    maybeBegin(now, out);
    return out;
}

// Before the begin this is a plain cancellation. Afterwards it is an ending with places and a
// revealed seed, since dice may already have been rolled. A match that is over stays as it is.
std::vector<RoomMatch::Relay> RoomMatch::stop(const std::string& why) {
    std::vector<Relay> out;
    if (over()) return out;
    if (!begun()) {
        cancel(why, out);
        return out;
    }
    stage_ = Stage::Over;
    endedByServer_ = true;
    due_ = kNever;
    log_.push_back(cat("the match is ended by the server: ", why));
    platform::Log::warn(cat("rooms: match ", matchId_, " is ended by the server: ", why));
    // The reveal goes first, so the phones have the seed before they hear that the match has
    // ended.
    out.push_back(reveal());
    out.push_back({rules::MatchCancelled, why, ""});
    return out;
}

std::vector<rules::LoggedRoll> RoomMatch::rollsOf(const std::vector<std::string>& commandLog) {
    std::vector<rules::LoggedRoll> rolls;
    for (const auto& line : commandLog) {
        // "seat S rolls V", with a " (computer)" or " (room)" after it
        const auto words = rules::splitFields(line, ' ');
        // "seat 2 rolls 5 (room)" splits into five words and gives seat 2, value 5; "seat 1 moves
        // pawn 0 by 4" fails on its third word and is skipped.
        if (words.size() < 4 || words[0] != "seat" || words[2] != "rolls") continue;
        const auto seat = rules::parseIntFields(words[1], 1), value = rules::parseIntFields(words[3], 1);
        if (seat && value) rolls.push_back({(*seat)[0], (*value)[0]});
    }
    return rolls;
}

// May be asked at any time: `over` tells whether the match has ended, and the seeds stay empty
// until it has.
MatchResult RoomMatch::result() const {
    MatchResult r;
    r.room = room_;
    r.matchId = matchId_;
    r.cancelled = cancelled_;
    r.over = over();
    r.commitment = commitment_;
    r.computerHard = policy_.computerDiceLean;
    r.commandLog = log_;
    // A cancelled match has no places: every seat gets 0, the fee comes back to people only, and
    // no seed is included.
    if (cancelled_) {
        for (int seat = 0; seat < static_cast<int>(seats_.size()); ++seat)
            r.seats.push_back({seats_[static_cast<std::size_t>(seat)], 0, isPerson(seat)});
        return r;
    }
    r.endedByServer = endedByServer_;
    // Ended by the server, the seats still racing are drawn as on a frozen board.
    const auto decided = endedByServer_ ? rules::MatchEnd(referee_.board().turns, true) : referee_.result();
    r.draw = decided.drawn();
    // A seat that finished before the board deadlocked keeps its place.
    for (int seat = 0; seat < static_cast<int>(seats_.size()); ++seat)
        r.seats.push_back({seats_[static_cast<std::size_t>(seat)], decided.placeOf(seat),
                           decided.paymentOf(seat) == rules::Payment::FeeReturned});
    // The seed stays secret while anyone still rolls.
    if (r.over) {
        r.seed = platform::FairDraws::hex(seed_);
        r.seeds = joinedSeeds_;
    }
    return r;
}

// Names the people only; table_ counts the computer seats as well, so the two numbers can differ.
MatchStart RoomMatch::startNotice() const {
    MatchStart start{room_, matchId_, table_, {}};
    for (int seat = 0; seat < static_cast<int>(seats_.size()); ++seat)
        if (isPerson(seat)) start.people.push_back(seats_[static_cast<std::size_t>(seat)]);
    return start;
}

}  // namespace server
