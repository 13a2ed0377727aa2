#pragma once
// The lines of a simulator transcript, one flat JSON object each, written alike by the
// scene simulator and the rules-only one.
#include <cstdint>
#include <string>
#include <vector>

namespace apps::transcript_line {

std::string match(const char* mode, int seats, std::uint64_t seed, const std::vector<int>& colours,
                  const std::vector<int>& bots, const std::vector<int>& people);
std::string turn(int seat);
std::string roll(int seat, int value);
std::string move(int seat, int pawn, int from, int to);
std::string digest(int device, int step, std::uint32_t value);
std::string capture(int seat, int pawn);
std::string home(int seat, int pawn);
std::string joint(int seat, int pawn, int other);
std::string unjoint(int seat, int pawn, int other);
std::string leave(int seat);
std::string finish(int seat, int place);
std::string end(const std::vector<int>& order);

// FNV-1a over every seat's pawn path indexes in seat and pawn order (-1 for the yard).
class Digest {
public:
    void add(int pathIndex);
    std::uint32_t value() const { return h_; }

private:
    std::uint32_t h_ = 2166136261u;
};

}  // namespace apps::transcript_line
