#pragma once
// Amounts as the backend writes them: plain decimal text, read whole or not at all.
#include <optional>
#include <string_view>

namespace backend {

class AmountText {
public:
    static std::optional<float> parse(std::string_view text);
    static std::optional<int> parseWhole(std::string_view text);
};

}  // namespace backend
