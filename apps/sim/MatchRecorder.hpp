#pragma once
// Listens to one device's match: writes the transcript lines (device 0 tells everything,
// the others only their board digests) and keeps the numbers of the summary.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "match/MatchObserver.hpp"

namespace platform {
class Device;
}
namespace match {
class MatchController;
}

namespace apps {

struct MatchTally {
    int turns = 0;
    std::vector<int> order;  // seats by placing, when the match ended
    bool ended = false;
};

class MatchRecorder : public match::MatchObserver {
public:
    MatchRecorder(platform::Device& device, int deviceIndex, std::ostream* transcript, std::uint64_t seed,
                  bool everySeatIsAPerson, MatchTally* tally);

    // A digest of every seat's pawn path indexes in seat and pawn order (a pawn walking
    // back to its yard counts as in the yard).
    std::uint32_t boardDigest() const;

    void seated() override;
    void turnStarted(int seat) override;
    void rollShown(int seat, int value) override;
    void moveStarted(int seat, int pawn, int from, int to) override;
    void moveArrived() override;
    void captured(int seat, int pawn) override;
    void reachedHome(int seat, int pawn) override;
    void jointFormed(int seat, int pawn, int other) override;
    void jointDissolved(int seat, int pawn, int other) override;
    void seatLeft(int seat) override;
    void seatFinished(int seat, int place) override;
    void matchEnded(const std::vector<int>& order) override;

private:
    bool tells() const { return transcript_ && deviceIndex_ == 0; }
    void line(const std::string& text);
    platform::Device& device_;
    int deviceIndex_;
    std::ostream* transcript_;
    std::uint64_t seed_;
    bool everySeatIsAPerson_;
    MatchTally* tally_;
    int moves_ = 0;
    const match::MatchController* match_ = nullptr;  // the running match's scene, from its seating
};

}  // namespace apps
