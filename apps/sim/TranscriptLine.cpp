/*
 * Builds the transcript's JSON lines as text and folds pawn positions into a digest. The line
 * functions keep no state and add no line break, so ending the line is up to the writer. `Digest`
 * does carry state: its value depends on the order of the `add` calls, so two digests compare only
 * when they are fed in the same order.
 */
#include "apps/sim/TranscriptLine.hpp"

#include "platform/Log.hpp"

namespace apps::transcript_line {

using platform::cat;

namespace {
// The comma goes before every value but the first: 3 and 1 give "[3,1]", and no values give "[]".
std::string list(const std::vector<int>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) out += cat(i ? "," : "", values[i]);
    return out + "]";
}
}  // namespace

// The mode is put between the quotes unescaped, so it must be a plain word such as `modeName`
// returns. The people's seats appear under the key "local".
std::string match(const char* mode, int seats, std::uint64_t seed, const std::vector<int>& colours,
                  const std::vector<int>& bots, const std::vector<int>& people) {
    return cat(R"({"type":"match","mode":")", mode, R"(","seats":)", seats, R"(,"seed":)", seed, R"(,"colours":)",
               list(colours), R"(,"bots":)", list(bots), R"(,"local":)", list(people), "}");
}

std::string turn(int seat) { return cat(R"({"type":"turn","seat":)", seat, "}"); }

std::string roll(int seat, int value) { return cat(R"({"type":"roll","seat":)", seat, R"(,"value":)", value, "}"); }

std::string move(int seat, int pawn, int from, int to) {
    return cat(R"({"type":"move","seat":)", seat, R"(,"pawn":)", pawn, R"(,"from":)", from, R"(,"to":)", to, "}");
}

std::string digest(int device, int step, std::uint32_t value) {
    return cat(R"({"type":"digest","device":)", device, R"(,"step":)", step, R"(,"value":)", value, "}");
}

std::string capture(int seat, int pawn) { return cat(R"({"type":"capture","seat":)", seat, R"(,"pawn":)", pawn, "}"); }

std::string home(int seat, int pawn) { return cat(R"({"type":"home","seat":)", seat, R"(,"pawn":)", pawn, "}"); }

// The two pawns are written in the order given, without sorting.
std::string joint(int seat, int pawn, int other) {
    return cat(R"({"type":"joint","seat":)", seat, R"(,"pawns":[)", pawn, ",", other, "]}");
}

std::string unjoint(int seat, int pawn, int other) {
    return cat(R"({"type":"unjoint","seat":)", seat, R"(,"pawns":[)", pawn, ",", other, "]}");
}

std::string leave(int seat) { return cat(R"({"type":"leave","seat":)", seat, "}"); }

std::string finish(int seat, int place) { return cat(R"({"type":"finish","seat":)", seat, R"(,"place":)", place, "}"); }

std::string end(const std::vector<int>& order) { return cat(R"({"type":"end","order":)", list(order), "}"); }

// Feeds the number as four bytes, lowest first, whatever the machine's own byte order: 258 goes in
// as 2, 1, 0, 0, and the yard's -1 as four bytes of 255.
void Digest::add(int v) {
    for (int b = 0; b < 4; ++b) {
        h_ ^= static_cast<std::uint32_t>(v >> (8 * b)) & 0xFFu;
        // The product wraps at 32 bits, as FNV-1a expects, and it has to follow the XOR: the other
        // order would be plain FNV-1 with different values.
        h_ *= 16777619u;
    }
}

}  // namespace apps::transcript_line
