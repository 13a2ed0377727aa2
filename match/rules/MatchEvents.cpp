/*
 * Writes the match's messages as text and reads them back. The readers cut the text into pieces,
 * check them and answer nothing at the first piece that does not fit, so no half-filled message
 * gets out. For rolls and moves only the form is checked: a decoded seat, pawn or value can be any
 * int.
 */
#include "match/rules/MatchEvents.hpp"

#include <charconv>
#include <cmath>

namespace match::rules {

// The pieces are views into the caller's text and must not outlive it. A trailing separator yields
// a last empty piece: "3;" gives "3" and "".
std::vector<std::string_view> splitFields(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto at = text.find(sep);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

namespace {

template <class T>
bool parseNumber(std::string_view piece, T& out) {
    const char* end = piece.data() + piece.size();
    const auto [ptr, ec] = std::from_chars(piece.data(), end, out);
    // from_chars stops quietly at the first foreign character, so ptr must have reached the end:
    // "3x" is refused. Overflow shows up in ec.
    return !piece.empty() && ec == std::errc{} && ptr == end;
}

}  // namespace

std::string joinFields(std::initializer_list<int> fields) {
    std::string out;
    for (int f : fields) {
        if (!out.empty()) out.push_back(';');
        out += std::to_string(f);
    }
    return out;
}

std::optional<std::vector<int>> parseIntFields(std::string_view text, std::size_t count) {
    std::vector<int> out;
    for (const auto piece : splitFields(text, ';')) {
        int value = 0;
        // The count is tested first, so a surplus field ends the loop unparsed; too few fields are
        // caught after it.
        if (out.size() == count || !parseNumber(piece, value)) return std::nullopt;
        out.push_back(value);
    }
    if (out.size() != count) return std::nullopt;
    return out;
}

std::string encode(const RollMessage& roll) { return joinFields({roll.value, roll.seat}); }

std::string encode(const MoveMessage& move) { return joinFields({move.pawn, move.seat, move.roll}); }

std::optional<RollMessage> decodeRoll(std::string_view text) {
    const auto f = parseIntFields(text, 2);
    if (!f) return std::nullopt;
    return RollMessage{(*f)[0], (*f)[1]};
}

std::optional<MoveMessage> decodeMove(std::string_view text) {
    const auto f = parseIntFields(text, 3);
    if (!f) return std::nullopt;
    return MoveMessage{(*f)[0], (*f)[1], (*f)[2]};
}

std::string encode(const DiceCommitment& commitment) { return commitment.commitment + ";" + commitment.matchId; }

std::optional<DiceCommitment> decodeCommitment(std::string_view text) {
    // Only the first ";" separates: "ab;m;1" gives the commitment "ab" and the match id "m;1".
    const auto at = text.find(';');
    if (at == std::string_view::npos || at == 0) return std::nullopt;
    return DiceCommitment{std::string(text.substr(0, at)), std::string(text.substr(at + 1))};
}

std::string encode(const DiceReveal& reveal) {
    return reveal.seed + ";" + (reveal.computerHard ? "1" : "0") + ";" + reveal.seeds;
}

std::optional<DiceReveal> decodeReveal(std::string_view text) {
    const auto parts = splitFields(text, ';');
    if (parts.size() != 3 || parts[0].empty() || (parts[1] != "0" && parts[1] != "1")) return std::nullopt;
    for (const auto seed : splitFields(parts[2], ','))
        if (!seed.empty() && !isDiceSeed(seed)) return std::nullopt;
    return DiceReveal{std::string(parts[0]), parts[1] == "1", std::string(parts[2])};
}

bool isDiceSeed(std::string_view text) {
    if (text.empty() || text.size() > 64) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

std::string joinSeeds(const std::vector<std::string>& perSeat) {
    std::string out;
    for (std::size_t i = 0; i < perSeat.size(); ++i) {
        // Goes by index, not by whether `out` is empty as joinFields does: an empty first seed
        // must still leave its comma, or every later seed would move up a seat.
        if (i > 0) out.push_back(',');
        out += perSeat[i];
    }
    return out;
}

std::optional<DiceScript> parseDiceScript(std::string_view text) {
    const auto halves = splitFields(text, ';');
    if (halves.size() != 2) return std::nullopt;
    DiceScript script;
    for (const auto piece : splitFields(halves[0], ',')) {
        int v = 0;
        if (!parseNumber(piece, v) || v < 1 || v > 6) return std::nullopt;
        script.values.push_back(v);
    }
    for (const auto piece : splitFields(halves[1], ',')) {
        float d = 0;
        // from_chars also reads "inf" and "nan" as floats, and nan passes a test for d < 0, hence
        // isfinite.
        if (!parseNumber(piece, d) || !std::isfinite(d) || d < 0) return std::nullopt;
        script.delays.push_back(d);
    }
    return script;
}

int scriptedRoll(const std::vector<int>& values, int rollsSoFar) {
    // An empty script would mean a modulo by zero; 0 is no dice face. With three values,
    // rollsSoFar 3 reads the first again.
    if (values.empty() || rollsSoFar < 0) return 0;
    return values[static_cast<std::size_t>(rollsSoFar) % values.size()];
}

std::string computerSeatId(int slot) { return std::string(kComputerIdMarker) + std::to_string(slot); }

bool isComputerSeatId(std::string_view id) { return id.find(kComputerIdMarker) != std::string_view::npos; }

std::vector<std::string> computerSeatIds(int people, int seats) {
    std::vector<std::string> ids;
    // Two people at four seats give slots 1 and 2; a full table gives none.
    for (int slot = people - 1; slot <= seats - 2; ++slot) ids.push_back(computerSeatId(slot));
    return ids;
}

}  // namespace match::rules
