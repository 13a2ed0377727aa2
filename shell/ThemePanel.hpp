#pragma once
// The board themes: a preview of the chosen one and an icon for each; a tap keeps the choice
// at once, and the next match is played on it.
#include <array>

#include "match/BoardTheme.hpp"
#include "platform/Component.hpp"

namespace platform {
class Image;
}

namespace shell {

class ThemePanel : public platform::Component {
public:
    // Set by the scene; each may be absent.
    std::array<platform::Image*, match::BoardTheme::kThemes> icons{};
    platform::Image* preview = nullptr;

    // `theme` is 1-based, as kept.
    void choose(int theme);

protected:
    void onEnable() override;

private:
    void showChosen();
};

}  // namespace shell
