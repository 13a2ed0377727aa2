/*
 * Turns the callbacks of a running match into transcript lines and tally updates. seated comes
 * first, as it finds the match whose pawns are read after each move for the digest. Several
 * recorders may share one transcript and one tally, so the device index decides which of them
 * writes the events and counts.
 */
#include "apps/sim/MatchRecorder.hpp"

#include "apps/sim/SimOptions.hpp"
#include "apps/sim/TranscriptLine.hpp"
#include "match/GameManager.hpp"
#include "match/LudoPawnController.hpp"
#include "matchflow/GameGUIController.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"

namespace apps {

namespace line_of = transcript_line;

MatchRecorder::MatchRecorder(platform::Device& device, int deviceIndex, std::ostream* transcript, std::uint64_t seed,
                             bool everySeatIsAPerson, MatchTally* tally)
    : device_(device),
      deviceIndex_(deviceIndex),
      transcript_(transcript),
      seed_(seed),
      everySeatIsAPerson_(everySeatIsAPerson),
      tally_(tally) {}

// Doesn't check the stream: callers must first test tells() or transcript_.
void MatchRecorder::line(const std::string& text) { *transcript_ << text << '\n'; }

std::uint32_t MatchRecorder::boardDigest() const {
    transcript_line::Digest digest;
    // Before seating there is no match, and the result is the value of a digest with nothing
    // added.
    if (!match_) return digest.value();
    for (auto& seat : match_->seats())
        for (int i = 0; i < 4; ++i) {
            const auto* p = seat.pawn(i);
            // A missing pawn also counts as -1, so each seat adds four values and later pawns keep
            // their place in the digest.
            digest.add(!p || p->returningHome() ? -1 : p->currentPosition);
        }
    return digest.value();
}

void MatchRecorder::seated() {
    auto* gui = device_.findComponent<matchflow::GameGUIController>(true);
    // Set before the early return, because devices that don't tell the events still need the match
    // for their digests.
    match_ = gui;
    if (!tells()) return;
    auto& gm = match::GameManager::Instance();
    const int seats = gui ? gui->seatCount() : 0;
    std::vector<int> colours, bots, people;
    for (int s = 0; s < seats; ++s) {
        colours.push_back(gui->colourOf(s));
        // Pass-and-play seats carry computer ids but are played by people.
        const bool person = everySeatIsAPerson_ || !gui->seatAt(s)->isBot;
        (person ? people : bots).push_back(s);
    }
    line(line_of::match(modeName(gm.mode), seats, seed_, colours, bots, people));
}

void MatchRecorder::turnStarted(int seat) {
    // The phones of one table share the tally, so counting on device 0 alone keeps a turn from
    // being counted once per phone.
    if (tally_ && deviceIndex_ == 0) ++tally_->turns;
    if (tells()) line(line_of::turn(seat));
}

void MatchRecorder::rollShown(int seat, int value) {
    if (tells()) line(line_of::roll(seat, value));
}

void MatchRecorder::moveStarted(int seat, int pawn, int from, int to) {
    if (tells()) line(line_of::move(seat, pawn, from, to));
}

void MatchRecorder::moveArrived() {
    ++moves_;
    // Tests the stream and not tells(), so each device writes its own digest. The move number lets
    // digests of the same move be compared between devices.
    if (transcript_) line(line_of::digest(deviceIndex_, moves_, boardDigest()));
}

void MatchRecorder::captured(int seat, int pawn) {
    if (tells()) line(line_of::capture(seat, pawn));
}

void MatchRecorder::reachedHome(int seat, int pawn) {
    if (tells()) line(line_of::home(seat, pawn));
}

void MatchRecorder::jointFormed(int seat, int pawn, int other) {
    if (tells()) line(line_of::joint(seat, pawn, other));
}

void MatchRecorder::jointDissolved(int seat, int pawn, int other) {
    if (tells()) line(line_of::unjoint(seat, pawn, other));
}

void MatchRecorder::seatLeft(int seat) {
    if (tells()) line(line_of::leave(seat));
}

void MatchRecorder::seatFinished(int seat, int place) {
    if (tells()) line(line_of::finish(seat, place));
}

void MatchRecorder::matchEnded(const std::vector<int>& order) {
    // The first ending reported is kept; a later one can't overwrite the order.
    if (tally_ && deviceIndex_ == 0 && !tally_->ended) {
        tally_->ended = true;
        tally_->order = order;
    }
    if (tells()) line(line_of::end(order));
}

}  // namespace apps
