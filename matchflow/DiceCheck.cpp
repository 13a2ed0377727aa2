/*
 * Makes a phone's seed and, once the room reveals its own, redraws the match's rolls and words the
 * result as one line. The checks run in order and the first to fail decides the text: the
 * commitment, the number of seat seeds, this phone's seed. Rolls are compared last, because
 * redrawing them needs a seed that parsed.
 */
#include "matchflow/DiceCheck.hpp"

#include "platform/Log.hpp"
#include "platform/Random.hpp"
#include "platform/fairdice/FairDraws.hpp"

namespace matchflow {

namespace rules = match::rules;
using platform::cat;

std::string DiceCheck::newSeed(platform::Random& random) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string seed;
    for (int i = 0; i < 32; ++i) seed.push_back(kDigits[random.range(0, 16)]);
    return seed;
}

std::string DiceCheck::verdict(const Match& match, const rules::DiceReveal& reveal) {
    const auto seed = platform::FairDraws::seedFromHex(reveal.seed);
    if (!seed || platform::FairDraws::commitment(*seed) != match.commitment)
        return "Verify dice: the room's seed is not the one it promised";
    const auto seeds = rules::splitFields(reveal.seeds, ',');
    if (seeds.size() != match.seats.size()) return "Verify dice: the room's seeds are not one a seat";
    const auto own = static_cast<std::size_t>(match.ownSeat);
    // A phone that sent no seed skips this check; an ownSeat of -1 is ruled out before it can
    // index the list.
    if (!match.ownSeed.empty() && match.ownSeat >= 0 && own < seeds.size() && seeds[own] != match.ownSeed)
        return "Verify dice: the room did not draw with this phone's seed";
    // A match decided before its first roll (a seat left at once) has nothing to count.
    if (match.rolls.empty()) return "Verify dice: no dice were rolled; the seed is as promised";
    std::vector<rules::DiceKind> kinds;
    for (const auto& id : match.seats)
        kinds.push_back(rules::isComputerSeatId(id) ? rules::DiceKind::Computer : rules::DiceKind::Person);
    // Each draw takes the seeds text exactly as revealed, not the split pieces, together with the
    // number n it is asked for.
    const int agreeing =
        rules::agreeingRolls(rules::MatchDice(kinds, reveal.computerHard), match.rolls,
                             [&](std::uint64_t n) { return platform::FairDraws(*seed, reveal.seeds, n); });
    if (agreeing != static_cast<int>(match.rolls.size()))
        platform::Log::warn(cat("dice check: ", match.rolls.size() - static_cast<std::size_t>(agreeing),
                                " rolls of the room disagree with its seed"));
    return cat("Verify dice: ", agreeing, " of ", match.rolls.size(), " rolls agree");
}

}  // namespace matchflow
