#pragma once
// The catalogue every scene shares: the emoji images (in packs), the avatars and the
// names computer players are given. Lives on the object "StaticGameVariablesContainer".
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Image.hpp"

namespace matchflow {

class StaticGameVariablesController : public platform::Component {
public:
    static constexpr std::string_view kObjectName = "StaticGameVariablesContainer";
    // The avatar pictures are "avatar_01" .. "avatar_22".
    static constexpr int kAvatarCount = 22;

    std::vector<platform::Sprite> emoji;  // pack p holds emoji[p * emojiPerPack ...]
    int emojiPerPack = 12;
    int packsCount = 6;
    std::vector<platform::Sprite> avatars;
    std::vector<std::string> Player_name;

    // The current device's catalogue, inactive objects included; nullptr when the scene has none.
    static StaticGameVariablesController* find();
};

}  // namespace matchflow
