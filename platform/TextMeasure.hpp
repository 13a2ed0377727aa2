#pragma once
// How wide a line of text is drawn, for placing a caret and scrolling a field. The window
// measures with its font; tests and headless runs without a font use a fixed advance.
#include <string_view>

namespace platform {

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // Width in reference-screen units of `utf8` on one line at `fontSize`.
    virtual float width(std::string_view utf8, float fontSize) const = 0;
};

// Every code point advances by the same fraction of the font size.
class FixedWidthMeasure : public TextMeasure {
public:
    explicit FixedWidthMeasure(float advance = 0.5f) : advance_(advance) {}
    float width(std::string_view utf8, float fontSize) const override;

private:
    float advance_;
};

}  // namespace platform
