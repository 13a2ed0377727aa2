#pragma once
// A button with a caption across it, as the plain screens lay them out.
#include <functional>
#include <string>

#include "platform/Geometry.hpp"

namespace platform {
class SceneObject;
}

namespace scenes {

class TextButton {
public:
    static constexpr platform::Vec2 kSize{380, 120};

    static platform::SceneObject& add(platform::SceneObject& parent, const std::string& name,
                                      const std::string& caption, platform::Vec2 position,
                                      std::function<void()> action);
};

}  // namespace scenes
