/*
 * Shows which board theme is chosen, reading it back from the preferences after each choice
 * instead of keeping a copy here.
 */
#include "shell/ThemePanel.hpp"

#include "platform/Device.hpp"
#include "platform/Image.hpp"

namespace shell {

namespace {
constexpr platform::Colour kMarked{0.45f, 0.95f, 0.5f, 1};
constexpr platform::Colour kUnmarked{1, 1, 1, 1};
}  // namespace

void ThemePanel::onEnable() { showChosen(); }

void ThemePanel::choose(int theme) {
    match::BoardTheme::choose(device().preferences(), theme);
    showChosen();
}

void ThemePanel::showChosen() {
    const int chosen = match::BoardTheme::chosen(device().preferences());
    if (preview) preview->sprite = match::BoardTheme::picture(chosen);
    // Themes count from 1 and icons from 0, so theme 1 marks icons[0].
    for (int i = 0; i < match::BoardTheme::kThemes; ++i)
        if (icons[i]) icons[i]->colour = i + 1 == chosen ? kMarked : kUnmarked;
}

}  // namespace shell
