#pragma once
// Amounts as the backend writes them: plain decimal text ("10.10", or a JSON number turned
// into its shortest text), read exactly into minor units or not at all.
#include <optional>
#include <string_view>

#include "platform/money/Money.hpp"

namespace backend {

class AmountText {
public:
    // Money::parse with one warning line naming `what` when the text is refused.
    static std::optional<platform::Money> read(std::string_view text, std::string_view what);
    static std::optional<int> parseWhole(std::string_view text);
};

}  // namespace backend
