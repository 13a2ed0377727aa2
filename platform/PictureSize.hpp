#pragma once
// The size a PNG or JPEG picture declares in its header, read from its bytes without decoding
// it, and the size it takes inside a box at its own proportions.
#include <optional>
#include <string_view>

#include "platform/Geometry.hpp"

namespace platform {

class PictureSize {
public:
    // Width and height in pixels; nothing for bytes that are no PNG or JPEG, or name no size.
    static std::optional<Vec2> of(std::string_view bytes);
    // The largest size of the picture's proportions that fits in `box`.
    static Vec2 fitted(Vec2 picture, Vec2 box);

private:
    static std::optional<Vec2> ofPng(std::string_view bytes);
    static std::optional<Vec2> ofJpeg(std::string_view bytes);
};

}  // namespace platform
