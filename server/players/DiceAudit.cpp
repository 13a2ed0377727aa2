/*
 * Replays a finished match's logged rolls against the draws its revealed seed gives. The check
 * turns away a record that is not over or has no usable seed, compares the seed's commitment with
 * the recorded one, then picks the roll lines out of the command log and counts how many the draws
 * confirm. Only a shortfall in that count starts the second pass, which finds the disagreeing
 * lines.
 */
#include "server/players/DiceAudit.hpp"

#include <charconv>
#include <optional>
#include <string_view>

#include "match/rules/MatchDice.hpp"
#include "match/rules/MatchEvents.hpp"
#include "platform/fairdice/FairDraws.hpp"

namespace server {

namespace rules = match::rules;

namespace {

// Cuts the number it reads off the front of the view, so the caller goes on with what follows. On
// failure, an overflowing number included, the view stays as it was.
std::optional<int> leadingNumber(std::string_view& text) {
    int n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc{} || end == text.data()) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return n;
}

// "seat 0 rolls 6", or with " (computer)" or " (room)" after it; nothing for another command.
std::optional<rules::LoggedRoll> rollOf(std::string_view line) {
    constexpr std::string_view kSeat = "seat ", kRolls = " rolls ";
    if (!line.starts_with(kSeat)) return std::nullopt;
    line.remove_prefix(kSeat.size());
    const auto seat = leadingNumber(line);
    if (!seat || !line.starts_with(kRolls)) return std::nullopt;
    line.remove_prefix(kRolls.size());
    const auto value = leadingNumber(line);
    // For "seat 0 rolls 6 (room)" the view holds " (room)" by now, and the result is seat 0 with
    // value 6.
    if (!value || !(line.empty() || line == " (computer)" || line == " (room)")) return std::nullopt;
    return rules::LoggedRoll{*seat, *value};
}

}  // namespace

DiceAudit::Report DiceAudit::check(const MatchRecords::Record& record, const std::vector<std::string>& seatIds) {
    Report report;
    if (!record.over) {
        report.verdict = Verdict::NotOver;
        report.problem = "the match is not over yet: its seed is still secret";
        return report;
    }
    const auto seed = platform::FairDraws::seedFromHex(record.dice.seed);
    if (!seed) {
        // The verdict keeps its default, NoDice, on this path.
        report.problem = record.cancelled ? "the match was called off before its dice were revealed"
                                          : "the record holds no seed to check";
        return report;
    }
    report.commitmentHolds = platform::FairDraws::commitment(*seed) == record.dice.commitment;

    // Both lists grow together, so one index gives a roll and its log text.
    std::vector<rules::LoggedRoll> rolls;
    std::vector<std::string> lines;
    for (const auto& line : record.dice.commandLog) {
        if (const auto roll = rollOf(line)) {
            rolls.push_back(*roll);
            lines.push_back(line);
        }
    }
    std::vector<rules::DiceKind> kinds;
    for (const auto& id : seatIds)
        kinds.push_back(rules::isComputerSeatId(id) ? rules::DiceKind::Computer : rules::DiceKind::Person);
    const rules::MatchDice dice(kinds, record.dice.computerHard);
    const auto drawsFor = [&](std::uint64_t n) { return platform::FairDraws(*seed, record.dice.seeds, n); };
    const auto agreeingOf = [&](std::size_t first) {
        return rules::agreeingRolls(
            dice, std::vector(rolls.begin(), rolls.begin() + static_cast<std::ptrdiff_t>(first)), drawsFor);
    };
    report.rolls = static_cast<int>(rolls.size());
    report.agreeing = agreeingOf(rolls.size());
    // Roll n disagrees when the rolls up to it agree no more than those before it.
    if (report.agreeing < report.rolls) {
        // Each pass counts again from the first roll over a longer prefix. With counts 1, 2, 2, 3
        // the third roll added nothing, so its line is listed.
        int before = 0;
        for (std::size_t n = 0; n < rolls.size(); ++n) {
            const int upTo = agreeingOf(n + 1);
            if (upTo == before) report.disagreeing.push_back(lines[n]);
            before = upTo;
        }
    }
    report.verdict = report.commitmentHolds && report.agreeing == report.rolls ? Verdict::Agrees : Verdict::Disagrees;
    return report;
}

}  // namespace server
