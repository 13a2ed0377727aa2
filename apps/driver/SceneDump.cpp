#include "apps/driver/SceneDump.hpp"

#include <cmath>

#include "platform/Animator.hpp"
#include "platform/AudioSource.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/Image.hpp"
#include "platform/InputField.hpp"
#include "platform/ScreenGeometry.hpp"
#include "platform/Text.hpp"

namespace apps {

using nlohmann::json;
using platform::SceneObject;

namespace {
// Hundredths are plenty on a 1080 x 1920 screen, and keep float noise out of the output.
double rounded(float v) { return std::round(static_cast<double>(v) * 100) / 100; }
}  // namespace

json SceneDump::tree(const platform::Device& device) {
    json roots = json::array();
    for (const SceneObject* root : device.roots()) roots.push_back(object(*root));
    return {{"scene", device.activeScene()}, {"roots", std::move(roots)}};
}

json SceneDump::object(const SceneObject& o) {
    json node{{"name", o.name()}, {"path", o.path()}, {"active", o.activeInHierarchy()}};
    if (!o.activeInHierarchy()) return node;
    node["kind"] = kindOf(o);
    const auto* text = o.get<platform::Text>();
    node["text"] = text ? json(text->text) : json(nullptr);
    // A field shows what is drawn in it: a hidden password stays dots.
    if (const auto* field = o.get<platform::InputField>()) {
        node["text"] = field->shownText();
        node["focused"] = field->focused();
    }
    if (const auto* image = o.get<platform::Image>()) node["sprite"] = image->sprite;
    const auto* button = o.get<platform::Button>();
    node["interactable"] = button != nullptr && button->canBeTapped();
    const auto rect = platform::ScreenGeometry::rectOf(o);
    node["rect"] = {{"x", rounded(rect.x)}, {"y", rounded(rect.y)}, {"w", rounded(rect.w)}, {"h", rounded(rect.h)}};
    json children = json::array();
    for (const auto& child : o.children()) children.push_back(object(*child));
    node["children"] = std::move(children);
    return node;
}

const char* SceneDump::kindOf(const SceneObject& o) {
    // The widget a person would name it by: what it does before what it looks like.
    if (o.get<platform::Button>()) return "button";
    if (o.get<platform::InputField>()) return "input";
    if (o.get<platform::Text>()) return "text";
    if (o.get<platform::Image>()) return "image";
    if (o.get<platform::AudioSource>()) return "sound";
    if (o.get<platform::Animator>()) return "animator";
    return "object";
}

}  // namespace apps
