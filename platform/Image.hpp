#pragma once
#include <string>

#include "platform/Component.hpp"
#include "platform/Geometry.hpp"

namespace platform {

// Pictures are named assets; the renderer resolves the name.
using Sprite = std::string;

// A picture, tinted by `colour`, drawn `fillAmount` (0..1) of the way round (radial fill).
class Image : public Component {
public:
    explicit Image(Sprite shown = {}) : sprite(std::move(shown)) {}
    Sprite sprite;
    Colour colour{};
    float fillAmount = 1;
    bool radialFill = false;
};

}  // namespace platform
