/*
 * Width grows linearly: 4 code points at size 36 and advance 0.5 give 72.
 */
#include "platform/TextMeasure.hpp"

#include "platform/Utf8.hpp"

namespace platform {

float FixedWidthMeasure::width(std::string_view utf8, float fontSize) const {
    return static_cast<float>(utf8::codePoints(utf8)) * fontSize * advance_;
}

}  // namespace platform
