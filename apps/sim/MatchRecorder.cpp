#include "apps/sim/MatchRecorder.hpp"

#include "apps/sim/SimOptions.hpp"
#include "match/GameManager.hpp"
#include "match/LudoPawnController.hpp"
#include "matchflow/GameGUIController.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"

namespace apps {

using platform::cat;

namespace {
std::string list(const std::vector<int>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) out += cat(i ? "," : "", values[i]);
    return out + "]";
}
}  // namespace

MatchRecorder::MatchRecorder(platform::Device& device, int deviceIndex, std::ostream* transcript, std::uint64_t seed,
                             bool everySeatIsAPerson, MatchTally* tally)
    : device_(device),
      deviceIndex_(deviceIndex),
      transcript_(transcript),
      seed_(seed),
      everySeatIsAPerson_(everySeatIsAPerson),
      tally_(tally) {}

void MatchRecorder::line(const std::string& text) { *transcript_ << text << '\n'; }

std::uint32_t MatchRecorder::boardDigest() {
    std::uint32_t h = 2166136261u;  // FNV-1a
    auto mix = [&](int v) {
        for (int b = 0; b < 4; ++b) {
            h ^= static_cast<std::uint32_t>(v >> (8 * b)) & 0xFFu;
            h *= 16777619u;
        }
    };
    for (auto& seat : match::GameManager::Instance().playerObjects)
        for (int i = 0; i < 4; ++i) {
            const auto* p = seat.pawn(i);
            mix(!p || p->returningHome() ? -1 : p->currentPosition);
        }
    return h;
}

void MatchRecorder::seated() {
    if (!tells()) return;
    auto& gm = match::GameManager::Instance();
    auto* gui = device_.findComponent<matchflow::GameGUIController>(true);
    std::vector<int> colours, bots, people;
    for (int s = 0; s < gm.seatCount(); ++s) {
        colours.push_back(gui ? gui->colourOf(s) : s);
        // Pass-and-play seats carry computer ids but are played by people.
        const bool person = everySeatIsAPerson_ || !gm.playerObjects[s].isBot;
        (person ? people : bots).push_back(s);
    }
    line(cat(R"({"type":"match","mode":")", modeName(gm.mode), R"(","seats":)", gm.seatCount(), R"(,"seed":)", seed_,
             R"(,"colours":)", list(colours), R"(,"bots":)", list(bots), R"(,"local":)", list(people), "}"));
}

void MatchRecorder::turnStarted(int seat) {
    if (tally_ && deviceIndex_ == 0) ++tally_->turns;
    if (tells()) line(cat(R"({"type":"turn","seat":)", seat, "}"));
}

void MatchRecorder::rollShown(int seat, int value) {
    if (tells()) line(cat(R"({"type":"roll","seat":)", seat, R"(,"value":)", value, "}"));
}

void MatchRecorder::moveStarted(int seat, int pawn, int from, int to) {
    if (tells())
        line(cat(R"({"type":"move","seat":)", seat, R"(,"pawn":)", pawn, R"(,"from":)", from, R"(,"to":)", to, "}"));
}

void MatchRecorder::moveArrived() {
    ++moves_;
    if (transcript_)
        line(cat(R"({"type":"digest","device":)", deviceIndex_, R"(,"step":)", moves_, R"(,"value":)", boardDigest(), "}"));
}

void MatchRecorder::captured(int seat, int pawn) {
    if (tells()) line(cat(R"({"type":"capture","seat":)", seat, R"(,"pawn":)", pawn, "}"));
}

void MatchRecorder::reachedHome(int seat, int pawn) {
    if (tells()) line(cat(R"({"type":"home","seat":)", seat, R"(,"pawn":)", pawn, "}"));
}

void MatchRecorder::jointFormed(int seat, int pawn, int other) {
    if (tells()) line(cat(R"({"type":"joint","seat":)", seat, R"(,"pawns":[)", pawn, ",", other, "]}"));
}

void MatchRecorder::jointDissolved(int seat, int pawn, int other) {
    if (tells()) line(cat(R"({"type":"unjoint","seat":)", seat, R"(,"pawns":[)", pawn, ",", other, "]}"));
}

void MatchRecorder::seatLeft(int seat) {
    if (tells()) line(cat(R"({"type":"leave","seat":)", seat, "}"));
}

void MatchRecorder::seatFinished(int seat, int place) {
    if (tells()) line(cat(R"({"type":"finish","seat":)", seat, R"(,"place":)", place, "}"));
}

void MatchRecorder::matchEnded(const std::vector<int>& order) {
    if (tally_ && deviceIndex_ == 0 && !tally_->ended) {
        tally_->ended = true;
        tally_->order = order;
    }
    if (tells()) line(cat(R"({"type":"end","order":)", list(order), "}"));
}

}  // namespace apps
