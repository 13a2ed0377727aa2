/*
 * A component holding a label's string, colour and font size as plain public fields that callers
 * write directly.
 */
#pragma once
#include <string>

#include "platform/Component.hpp"
#include "platform/Geometry.hpp"

namespace platform {

// A text label.
class Text : public Component {
public:
    explicit Text(std::string shown = {}) : text(std::move(shown)) {}
    std::string text;
    Colour colour{};
    float fontSize = 36;
};

}  // namespace platform
