#pragma once
// The scene tree as JSON, for scripts and the people writing them: each object's name,
// path, activity, widget, text, whether it takes taps, and its rect on the reference screen.
// Below an inactive object nothing is listed: it shows as itself with "active": false.
#include <nlohmann/json.hpp>

namespace platform {
class Device;
class SceneObject;
}  // namespace platform

namespace apps {

class SceneDump {
public:
    // {"scene": active scene name, "roots": [object...]}
    static nlohmann::json tree(const platform::Device& device);
    // {"name", "path", "active", "kind", "text", "sprite", "interactable", "rect", "children"}
    static nlohmann::json object(const platform::SceneObject& object);

private:
    static const char* kindOf(const platform::SceneObject& object);
};

}  // namespace apps
