// Coin amounts as the server reads them from a form and the game from an answer: any text is
// refused or read exactly, and an amount read writes back as a text that reads the same
// amount, in the shop's grouped form too once its spaces are taken out.
#include <algorithm>
#include <cstdint>
#include <string>

#include "FuzzInput.hpp"
#include "platform/money/Money.hpp"

using platform::MinorUnits;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto units = MinorUnits::parse(text)) {
        const std::string written = MinorUnits::format(*units);
        FUZZ_CHECK(MinorUnits::parse(written) == units);
        FUZZ_CHECK(written.size() <= text.size());
    }
    if (const auto whole = MinorUnits::parseWhole(text)) FUZZ_CHECK(*whole % MinorUnits::kPerCoin == 0);
    if (const auto amount = platform::Money::parse(text)) {
        FUZZ_CHECK(!amount->isNegative());
        std::string grouped = amount->groupedText();
        grouped.erase(std::remove(grouped.begin(), grouped.end(), ' '), grouped.end());
        FUZZ_CHECK(grouped == amount->text());
    }
    return 0;
}
