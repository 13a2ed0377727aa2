// Whole simulated matches of every mode and kind, read back from their transcripts: every
// line keeps the rules of the game (turns, rolls, walks, captures, homes, places, digests).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apps/netsim/NetworkSimulator.hpp"
#include "apps/sim/SimOptions.hpp"
#include "apps/sim/Simulator.hpp"
#include "platform/Log.hpp"

namespace {

using apps::SimKind;
using match::MyGameMode;

// Positions run along a seat's own path: -1 is the yard, 0 to 50 lie on the track shared by the
// seats, 51 to 55 are the home column and 56 is home.
constexpr int kYard = -1;
constexpr int kHome = 56;
constexpr int kLastTrackIndex = 50;

// One transcript line: a flat object whose values are integers, strings or integer lists.
struct Line {
    // Counts from 1 over the whole transcript, not per match, so a reported number can be looked
    // up in the full output. It stays 0 in a default Line.
    int number = 0;
    std::string raw;
    std::map<std::string, std::string> strings;
    std::map<std::string, std::vector<long long>> numbers;  // an integer is a list of one

    std::string type() const { return text("type"); }
    std::string text(const std::string& key) const {
        auto it = strings.find(key);
        return it == strings.end() ? std::string{} : it->second;
    }
    bool has(const std::string& key) const { return numbers.count(key) > 0; }
    // A missing key, or a list without exactly one value, reads as -999. That lies outside the
    // ranges checked for seat counts, rolls and destinations, so such a line is refused there.
    int num(const std::string& key) const {
        auto it = numbers.find(key);
        return it == numbers.end() || it->second.size() != 1 ? -999 : static_cast<int>(it->second[0]);
    }
    // Digests are read through this because num() narrows to int, and two different digests could
    // then look equal.
    long long big(const std::string& key) const { return has(key) ? numbers.at(key).front() : -1; }
    // A missing key and an empty list both come back empty, and a plain integer comes back as a
    // list of one.
    std::vector<int> list(const std::string& key) const {
        std::vector<int> out;
        if (auto it = numbers.find(key); it != numbers.end())
            for (long long v : it->second) out.push_back(static_cast<int>(v));
        return out;
    }
};

// A strict parser with a single cursor that moves forward as pieces are eaten. It skips no spaces
// and knows no escapes, nested objects, fractions, true, false or null, so a line holding any of
// these outside a string is refused.
class LineParser {
public:
    explicit LineParser(const std::string& text) : s_(text) {}

    // For example {"type":"roll","seat":1,"value":6} gives strings["type"] = "roll",
    // numbers["seat"] = {1} and numbers["value"] = {6}.
    std::optional<Line> parse() {
        Line line;
        line.raw = s_;
        if (!eat('{')) return std::nullopt;
        if (eat('}')) return atEnd() ? std::optional<Line>(line) : std::nullopt;
        // A comma must be followed by another member, so a trailing comma before the closing brace
        // fails on the missing key.
        do {
            std::string key;
            if (!string(key) || !eat(':')) return std::nullopt;
            if (peek() == '"') {
                std::string value;
                if (!string(value)) return std::nullopt;
                line.strings[key] = value;
            } else if (eat('[')) {
                // The entry is created before any value is read, so "bots":[] still makes
                // has("bots") true with an empty list.
                auto& values = line.numbers[key];
                if (!eat(']')) {
                    do {
                        long long v = 0;
                        if (!integer(v)) return std::nullopt;
                        values.push_back(v);
                    } while (eat(','));
                    if (!eat(']')) return std::nullopt;
                }
            } else {
                long long v = 0;
                if (!integer(v)) return std::nullopt;
                line.numbers[key] = {v};
            }
        } while (eat(','));
        if (!eat('}') || !atEnd()) return std::nullopt;
        return line;
    }

private:
    // The zero character at the end matches nothing the parser looks for, so eat() and integer()
    // stop there without bounds checks of their own.
    char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
    bool atEnd() const { return i_ == s_.size(); }
    bool eat(char c) {
        if (peek() != c) return false;
        ++i_;
        return true;
    }
    // Takes everything up to the next quote. A string that is still open at the end of the line
    // fails on the final eat().
    bool string(std::string& out) {
        if (!eat('"')) return false;
        while (i_ < s_.size() && s_[i_] != '"') out += s_[i_++];
        return eat('"');
    }
    bool integer(long long& out) {
        const bool negative = eat('-');
        // At least one digit is required, so a lone minus fails. The cast matters because isdigit
        // is undefined for negative char values.
        if (!std::isdigit(static_cast<unsigned char>(peek()))) return false;
        out = 0;
        while (std::isdigit(static_cast<unsigned char>(peek()))) out = out * 10 + (s_[i_++] - '0');
        if (negative) out = -out;
        return true;
    }
    // A reference, not a copy: the text handed to the constructor must outlive the parser.
    const std::string& s_;
    std::size_t i_ = 0;
};

struct RuleCase {
    MyGameMode mode;
    SimKind kind;
    int players;
};

// Mode, kind and table size together keep the names apart, as gtest needs unique parameter names
// made of letters, digits and underscores.
std::string caseName(const RuleCase& c) {
    const char* kind = c.kind == SimKind::Computer  ? "computer"
                       : c.kind == SimKind::Local   ? "local"
                       : c.kind == SimKind::Online  ? "online"
                       : c.kind == SimKind::Network ? "network"
                                                    : "rules";
    return std::string(apps::modeName(c.mode)) + "_" + kind + "_" + std::to_string(c.players);
}

// Walks the lines of one match and keeps the first broken rule.
class MatchReferee {
public:
    struct Violation {
        int line;
        std::string raw;
        std::string rule;
    };

    explicit MatchReferee(const RuleCase& c) : case_(c) {}

    // Replays the match on a small model of the board and stops at the first broken rule, since
    // everything after it would be judged against a wrong position.
    std::optional<Violation> walk(const std::vector<Line>& lines) {
        for (const Line& line : lines) {
            // Any line other than a move ends the open move, so its roll is checked and lastMove_
            // is set before, say, the capture line that follows is visited.
            if (line.type() != "move") closeMove();
            if (violation_) break;
            visit(line);
            if (violation_) break;
        }
        if (!violation_) finishWalk(lines.empty() ? Line{} : lines.back());
        return violation_;
    }

private:
    // One move as the player sees it: a single pawn, or the two pawns of a joint that the
    // transcript writes as two lines. The first line is kept so that a violation can point at it.
    struct MoveGroup {
        Line first;
        int seat = -1, from = 0, to = 0;
        std::vector<int> pawns;
    };

    // A later failure does not replace the first one, which is the likeliest cause of the rest.
    void fail(const Line& line, const std::string& rule) {
        if (!violation_) violation_ = Violation{line.number, line.raw, rule};
    }
    bool isSeat(int s) const { return s >= 0 && s < seats_; }
    bool isPawn(int p) const { return p >= 0 && p < 4; }
    bool isBot(int s) const { return bots_.count(s) > 0; }
    // Finishing and leaving are tracked apart because a seat that has finished may still leave
    // later.
    bool stillPlaying(int s) const { return !finished_[s] && !left_[s]; }
    int playingSeats() const {
        int n = 0;
        for (int s = 0; s < seats_; ++s) n += stillPlaying(s) ? 1 : 0;
        return n;
    }
    // In Master and Quick a seat has to capture a pawn before it may enter its home column.
    bool capturesFirst() const { return case_.mode != MyGameMode::Classic; }
    int homesToFinish() const { return case_.mode == MyGameMode::Quick ? 1 : 4; }
    // Turns a seat's own path index into a square number common to all colours, whose starts lie
    // 13 apart. Colour 3 at index 20 stands on (39 + 20) % 52 = 7.
    static int trackSquare(int colour, int pathIndex) { return (13 * colour + pathIndex) % 52; }
    // Protected are the four starting squares 0, 13, 26 and 39, and the squares eight steps
    // further on: 8, 21, 34 and 47.
    static bool isProtected(int square) { return square % 13 == 0 || square % 13 == 8; }

    // Seat and pawn numbers that are present get checked here, before the handlers use them to
    // index the board arrays.
    void visit(const Line& line) {
        const std::string type = line.type();
        if (type == "match") return onMatch(line);
        // seats_ stays 0 until a match line has been read, so it doubles as the sign that the
        // match has begun.
        if (seats_ == 0) return fail(line, "the transcript does not start with a match line");
        if (line.has("seat") && !isSeat(line.num("seat"))) return fail(line, "no such seat");
        if (line.has("pawn") && !isPawn(line.num("pawn"))) return fail(line, "no such pawn");
        if (type == "turn") return onTurn(line);
        if (type == "roll") return onRoll(line);
        if (type == "move") return onMove(line);
        if (type == "capture") return onCapture(line);
        if (type == "home") return onHome(line);
        if (type == "joint" || type == "unjoint") return onJoint(line, type == "joint");
        if (type == "leave") return onLeave(line);
        if (type == "finish") return onFinish(line);
        if (type == "end") return onEnd(line);
        if (type == "digest") return onDigest(line);
        fail(line, "unknown line type");
    }

    void onMatch(const Line& line) {
        if (seats_ != 0) return fail(line, "a second match line inside one match");
        seats_ = line.num("seats");
        if (seats_ != 2 && seats_ != 4) return fail(line, "seats must be 2 or 4");
        if (seats_ != case_.players) return fail(line, "seats differ from the players asked for");
        if (line.text("mode") != apps::modeName(case_.mode)) return fail(line, "mode differs from the one asked for");
        colours_ = line.list("colours");
        // The size checks come first in the condition below. With 2 or 4 seats required by now, an
        // empty set is refused before begin() or rbegin() is dereferenced.
        std::set<int> distinct(colours_.begin(), colours_.end());
        if (static_cast<int>(colours_.size()) != seats_ || static_cast<int>(distinct.size()) != seats_ ||
            *distinct.begin() < 0 || *distinct.rbegin() > 3)
            return fail(line, "colours must be distinct values 0..3, one per seat");
        for (int s : line.list("bots")) bots_.insert(s);
        for (int s : line.list("local")) people_.insert(s);
        // As many distinct numbers as seats, with smallest 0 and largest seats - 1, can only be
        // the full range. Equal sums mean no seat is in both lists. With four seats, bots 1 and 3
        // with local 0 and 2 pass.
        std::set<int> all(bots_);
        all.insert(people_.begin(), people_.end());
        if (static_cast<int>(all.size()) != seats_ || bots_.size() + people_.size() != all.size() ||
            *all.begin() != 0 || *all.rbegin() != seats_ - 1)
            return fail(line, "bots and local must split the seats");
        if (case_.kind == SimKind::Local && !bots_.empty())
            return fail(line, "a pass-and-play match has no computer seat");
        // The array starts out zeroed, and 0 would put the pawns on their starting squares instead
        // of in the yard.
        for (auto& seat : where_) seat.fill(kYard);
        finished_.assign(seats_, false);
        left_.assign(seats_, false);
        captured_.assign(seats_, false);
        raceOver_.assign(seats_, false);
        homes_.assign(seats_, 0);
    }

    void onTurn(const Line& line) {
        const int s = line.num("seat");
        if (deferred_) return fail(deferred_->first, "the roll of this move was never shown");
        if (!stillPlaying(s)) return fail(line, "a seat that finished or left gets a turn");
        // onHome raises this flag and onFinish clears it, so the finish line must come before the
        // seat's next turn.
        if (raceOver_[s]) return fail(line, "the seat's race ended at its home, but it plays on without a finish");
        // Extra rolls after a six appear as further roll lines inside one turn, not as a new turn.
        // A repeated turn is right only when a single seat is still playing.
        if (s == turnSeat_ && playingSeats() != 1)
            return fail(line, "the same seat plays twice in a row while others still play");
        turnSeat_ = s;
        roll_ = 0;
        // Marks the roll as spent, so a move that comes before this turn's first roll is refused.
        rollUsed_ = true;
        sixes_ = 0;
        thirdSix_ = false;
    }

    void onRoll(const Line& line) {
        const int s = line.num("seat"), v = line.num("value");
        if (s != turnSeat_) return fail(line, "a roll by a seat whose turn it is not");
        if (v < 1 || v > 6) return fail(line, "a roll outside 1..6");
        if (thirdSix_) return fail(line, "the seat rolls again after its third six");
        // Counts sixes in a row: 6, 6, 3 brings it back to 0, and a later six starts again at 1.
        sixes_ = v == 6 ? sixes_ + 1 : 0;
        roll_ = v;
        rollUsed_ = false;
        // A computer's script is read round, so its third six can come too: the turn passes.
        if (sixes_ == 3) {
            // The third six still has its roll line but may not be played: the roll counts as
            // used, and another roll is refused until a turn line resets the flag.
            thirdSix_ = true;
            rollUsed_ = true;
        }
        if (deferred_) {
            if (deferred_->seat != s) return fail(deferred_->first, "the roll of this move was never shown");
            const MoveGroup group = *deferred_;
            deferred_.reset();
            followsRoll(group);
        }
    }

    void onMove(const Line& line) {
        const int s = line.num("seat"), p = line.num("pawn"), from = line.num("from"), to = line.num("to");
        if (s != turnSeat_) return fail(line, "a move by a seat whose turn it is not");
        // The stored position is the result of earlier moves, captures and leaves, so a change the
        // transcript did not report shows up at the pawn's next move.
        if (where_[s][p] != from)
            return fail(line, "from is not where the pawn was left (" + std::to_string(where_[s][p]) + ")");
        if (to < 0 || to > kHome) return fail(line, "to is off the path");
        if (capturesFirst() && to > kLastTrackIndex && !captured_[s])
            return fail(line, "the home column is entered before the seat captured");
        // The board is updated at once, but the distance is compared with the roll later in
        // closeMove(), when it is known whether one or two pawns moved.
        where_[s][p] = to;
        // The same seat, from and to with another pawn means the partner's line. Two pawns making
        // equal moves on separate rolls are not joined, because the roll line between them closes
        // the first.
        if (open_ && open_->seat == s && open_->from == from && open_->to == to && open_->pawns.size() == 1 &&
            open_->pawns[0] != p) {
            open_->pawns.push_back(p);  // the second line of a joint's move
            return;
        }
        closeMove();
        open_ = MoveGroup{line, s, from, to, {p}};
    }

    // A move is whole once the next line is not its partner's line.
    void closeMove() {
        if (!open_) return;
        const MoveGroup group = *open_;
        // The group is copied first, as the reset destroys the one held in open_ while the checks
        // below still need it.
        open_.reset();
        // Kept after the move is closed, because capture lines name the captured pawn and have to
        // find the capturing seat and square here.
        lastMove_ = group;
        if (group.pawns.size() == 2) {
            if (case_.mode != MyGameMode::Master) return fail(group.first, "a move of two pawns outside Master");
            if (!joints_.count(jointKey(group.seat, group.pawns[0], group.pawns[1])))
                return fail(group.first, "two pawns move as one without a joint");
        }
        if (rollUsed_) return fail(group.first, "a move without a roll of its own");
        followsRoll(group);
    }

    // Uses up the roll, so a second move on it is refused. A joint going from 10 to 13 needs a 6,
    // since it walks half the roll; a single pawn going from 10 to 14 needs a 4.
    void followsRoll(const MoveGroup& group) {
        rollUsed_ = true;
        const int step = group.to - group.from;
        if (group.pawns.size() == 2) {
            if (roll_ % 2 != 0 || step != roll_ / 2)
                return fail(group.first, "a joint's move is not half an even roll");
        } else if (group.from == kYard) {
            // Leaving the yard is a case of its own: going from -1 to 0 is a difference of 1, yet
            // it takes a six.
            if (roll_ != 6 || group.to != 0) return fail(group.first, "leaving the yard needs a six and lands on 0");
        } else if (step != roll_) {
            return fail(group.first, "the walk is not the roll (" + std::to_string(roll_) + ")");
        }
    }

    // Pawn order does not matter: seat 1 with pawns 3 and 0 gives 16 + 0 + 3 = 19 either way. Pawn
    // numbers below 4 keep the keys of different pairs apart.
    static int jointKey(int seat, int p, int q) { return seat * 16 + std::min(p, q) * 4 + std::max(p, q); }

    // The seat on the line is the one that loses the pawn; the capturing seat comes from
    // lastMove_. If colour 0 lands on index 20, a colour 1 pawn at index 7 can be taken, as 13 + 7
    // = 20.
    void onCapture(const Line& line) {
        const int v = line.num("seat"), p = line.num("pawn");
        if (!lastMove_) return fail(line, "a capture before any move");
        const MoveGroup& by = *lastMove_;
        if (by.seat == v) return fail(line, "a seat captures its own pawn");
        if (case_.mode != MyGameMode::Master && by.pawns.size() != 1)
            return fail(line, "a capture after a joint's move outside Master");
        // Must come before trackSquare(), which would wrap a home column index onto a shared
        // square: colour 0 at index 52 would look like square 0.
        if (by.to > kLastTrackIndex) return fail(line, "a capture off the shared track");
        const int square = trackSquare(colours_[by.seat], by.to);
        if (isProtected(square)) return fail(line, "a capture on protected square " + std::to_string(square));
        const int at = where_[v][p];
        if (at < 0 || at > kLastTrackIndex || trackSquare(colours_[v], at) != square)
            return fail(line,
                        "the captured pawn was not on the capturing square (it was at " + std::to_string(at) + ")");
        // This capture opens the home column to the seat in the modes that ask for one.
        captured_[by.seat] = true;
        // The pawn's next move must therefore start at -1 and needs a six.
        where_[v][p] = kYard;
    }

    void onHome(const Line& line) {
        const int s = line.num("seat"), p = line.num("pawn");
        if (where_[s][p] != kHome) return fail(line, "home for a pawn that is not at 56");
        // One pawn home ends the race in Quick, four in the other modes. The flag then waits for
        // the finish line.
        if (++homes_[s] >= homesToFinish() && !finished_[s]) raceOver_[s] = true;
    }

    void onJoint(const Line& line, bool formed) {
        if (case_.mode != MyGameMode::Master) return fail(line, "joints outside Master");
        const int s = line.num("seat");
        const auto pawns = line.list("pawns");
        if (pawns.size() != 2 || !isPawn(pawns[0]) || !isPawn(pawns[1]) || pawns[0] == pawns[1])
            return fail(line, "a joint is two pawns of the seat");
        const int key = jointKey(s, pawns[0], pawns[1]);
        if (formed) {
            // Two pawns in the yard share the position -1 but form no joint, hence the second
            // test.
            if (where_[s][pawns[0]] != where_[s][pawns[1]] || where_[s][pawns[0]] < 0)
                return fail(line, "a joint of pawns on different squares");
            joints_.insert(key);
        } else if (!joints_.erase(key)) {
            // erase() returns how many entries it removed, so 0 means this pair was not joined.
            fail(line, "an unjoint of pawns that were not in a joint");
        }
    }

    void onLeave(const Line& line) {
        const int s = line.num("seat");
        if (left_[s]) return fail(line, "a seat leaves twice");
        // A seat that is still racing takes its pawns off the board.
        if (!finished_[s]) where_[s].fill(kYard);
        // From here on the seat counts as not playing: a turn for it is refused, and the last seat
        // left may take turns in a row.
        left_[s] = true;
    }

    void onFinish(const Line& line) {
        const int s = line.num("seat");
        if (finished_[s]) return fail(line, "a seat finishes twice");
        // The counter goes up with each finish line examined, so the first must say place 1, the
        // next 2 and so on.
        if (line.num("place") != ++places_) return fail(line, "places are not 1, 2, 3 in order");
        // The last one still playing is closed out without reaching home.
        const bool closedOut = playingSeats() == 1 && stillPlaying(s);
        if (!closedOut && homes_[s] < homesToFinish())
            return fail(line, "a finish before the seat's pawns reached home");
        // Set after closedOut has been worked out, because stillPlaying() reads this flag and
        // would already say no.
        finished_[s] = true;
        raceOver_[s] = false;
    }

    void onEnd(const Line& line) {
        const auto order = line.list("order");
        // Sorting a copy leaves the order itself intact. With four seats 2,0,3,1 sorts to 0,1,2,3
        // and passes, while 2,2,0,1 does not.
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> every(seats_);
        for (int s = 0; s < seats_; ++s) every[s] = s;
        if (sorted != every) return fail(line, "the end order does not hold every seat once");
        if (endOrder_) return fail(line, "the results window opened twice");
        endOrder_ = order;
    }

    void onDigest(const Line& line) {
        if (case_.kind != SimKind::Online && case_.kind != SimKind::Network) return;
        // The first digest of a step is stored as the reference. emplace() leaves an existing
        // entry alone, so later digests of that step are compared with the first.
        auto [it, first] = digests_.emplace(line.num("step"), line.big("value"));
        if (!first && it->second != line.big("value")) fail(line, "devices disagree on the board after this step");
    }

    void finishWalk(const Line& last) {
        if (deferred_) return fail(deferred_->first, "the roll of this move was never shown");
        // Catches a transcript that breaks off, which line by line may have kept the rules. The
        // match's last line is reported as the place.
        if (!endOrder_) fail(last, "the match has no end line");
    }

    RuleCase case_;
    int seats_ = 0;
    std::vector<int> colours_;
    std::set<int> bots_, people_;
    // Path position by seat and pawn, with room for four seats even when two play.
    std::array<std::array<int, 4>, 4> where_{};
    std::vector<bool> finished_, left_, captured_, raceOver_;
    std::vector<int> homes_;
    // Keys from jointKey() for the pairs joined at the moment.
    std::set<int> joints_;
    int turnSeat_ = -1, roll_ = 0, sixes_ = 0, places_ = 0;
    bool rollUsed_ = true;
    bool thirdSix_ = false;
    std::optional<MoveGroup> open_, lastMove_, deferred_;
    std::optional<std::vector<int>> endOrder_;
    std::map<int, long long> digests_;
    std::optional<Violation> violation_;
};

// The lines of each match, a match starting at its match line.
std::vector<std::vector<Line>> splitMatches(const std::string& transcript) {
    std::vector<std::vector<Line>> matches;
    std::istringstream in(transcript);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        auto line = LineParser(text).parse();
        if (!line) {
            // Does not stop the test by itself. The empty result makes the caller's check on the
            // number of matches fail, so no half-read transcript is judged.
            ADD_FAILURE() << "line " << number << " is not a flat object: " << text;
            return {};
        }
        line->number = number;
        // Lines before the first match line form a group of their own, so they are not lost
        // without notice.
        if (line->type() == "match" || matches.empty()) matches.emplace_back();
        matches.back().push_back(std::move(*line));
    }
    return matches;
}

class TranscriptRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(TranscriptRules, EveryLineOfEveryMatchKeepsTheRules) {
    const RuleCase& c = GetParam();
    apps::SimOptions options;
    options.mode = c.mode;
    options.kind = c.kind;
    options.players = c.players;
    options.humans = 2;
    // Phones against a real server take real time: one match of theirs.
    options.matches = c.kind == SimKind::Network ? 1 : 2;
    // Seed 1 once showed a watching phone crediting a late arrival to the seat playing by then.
    options.seed = c.kind == SimKind::Online ? 1 : 31;
    std::ostringstream transcript;
    // The game's chatter would bury a broken rule; its warnings still show.
    const auto level = platform::Log::level();
    // The level is global to the process, so the earlier one is saved above and put back after the
    // run for the tests that follow.
    platform::Log::setLevel(platform::LogLevel::Warn);
    // The network kind plays against a real server it starts, and audits its ledger after.
    options.serverProgram = PEBBLE_SERVER_PROGRAM;
    // Both simulators write into the same stream and return a summary, so the checks below are the
    // same for each kind.
    const auto summary = c.kind == SimKind::Network ? apps::NetworkSimulator(options).run(&transcript)
                                                    : apps::Simulator(options).run(&transcript);
    platform::Log::setLevel(level);
    EXPECT_EQ(summary.stuck, 0) << "a match reached the time limit";
    for (const auto& fault : summary.faults) ADD_FAILURE() << fault;

    const auto matches = splitMatches(transcript.str());
    // Fatal on purpose: with a wrong number of matches, including none after an unreadable line,
    // the walk below would prove little.
    ASSERT_EQ(matches.size(), static_cast<std::size_t>(options.matches));
    for (const auto& lines : matches) {
        // A referee serves one match: its state is not reset, and a second match line counts as a
        // violation.
        MatchReferee referee(c);
        if (auto v = referee.walk(lines)) ADD_FAILURE() << "line " << v->line << ": " << v->rule << "\n    " << v->raw;
    }
}

std::vector<RuleCase> everyModeKindAndTable() {
    // Three modes, four kinds and two table sizes give 24 cases; the network case makes 25.
    std::vector<RuleCase> cases;
    for (MyGameMode mode : {MyGameMode::Classic, MyGameMode::Master, MyGameMode::Quick})
        for (SimKind kind : {SimKind::Computer, SimKind::Local, SimKind::Online, SimKind::Rules})
            for (int players : {2, 4}) cases.push_back({mode, kind, players});
    // Phones against a real server: one small table.
    cases.push_back({MyGameMode::Quick, SimKind::Network, 2});
    return cases;
}

// Each case becomes a test of its own, named by caseName(), so a failure tells which mode, kind
// and table broke a rule.
INSTANTIATE_TEST_SUITE_P(Matches, TranscriptRules, ::testing::ValuesIn(everyModeKindAndTable()),
                         [](const auto& testCase) { return caseName(testCase.param); });

}  // namespace
