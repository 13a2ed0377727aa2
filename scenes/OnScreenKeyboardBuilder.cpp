/*
 * Builds the on-screen keyboard in two steps: attach adds the component to a screen's root early,
 * and layOut later adds the panel, three key layouts and a close button, so that they lie over
 * what was built in between. Rows are described as lists of keys, turned into buttons at computed
 * positions, and their actions call the keyboard component. The parts start hidden and are handed
 * to the component through its pointers.
 */
#include "scenes/OnScreenKeyboardBuilder.hpp"

#include <functional>
#include <string>
#include <vector>

#include "platform/Button.hpp"
#include "platform/Image.hpp"
#include "platform/OnScreenKeyboard.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ScreenGeometry.hpp"
#include "platform/Text.hpp"

namespace scenes {

namespace {

using platform::OnScreenKeyboard;
using Layout = OnScreenKeyboard::Layout;

constexpr float kUnit = 108;  // one key and the gap after it
// Taken off a key's width, not added to it, so ten keys of one unit fill exactly 1080.
constexpr float kGap = 12;
constexpr float kKeyHeight = 120;
constexpr float kRowGap = 16;
// Strip above the first row, left free for the close button.
constexpr float kTopBar = 90;
constexpr platform::Colour kKeyInk{0.16f, 0.12f, 0.3f, 1};

// Describes a key before it is built. The width is counted in units of a plain letter key, and the
// name becomes the scene object's name.
struct Key {
    std::string name;
    std::string caption;
    float units = 1;
    std::function<void()> action;
};

// A key types its character unless it has an action of its own. Letters and digits are
// named after themselves ("Key_q"), other characters after their code ("Key_64" for @).
Key character(OnScreenKeyboard& keyboard, char c) {
    // The ranges are spelt out so that the result does not depend on the locale.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    const std::string text(1, c);
    return {plain ? "Key_" + text : "Key_" + std::to_string(static_cast<int>(c)), text, 1,
            [&keyboard, text] { keyboard.type(text); }};
}

// Keeps the order of the string, one plain key for each character; an empty string gives an empty
// row.
std::vector<Key> characters(OnScreenKeyboard& keyboard, const std::string& row) {
    std::vector<Key> keys;
    for (char c : row) keys.push_back(character(keyboard, c));
    return keys;
}

// Upper edge of the keyboard, measured from the middle of the screen with y growing upwards. On a
// screen 1920 high, a keyboard of 700 would end at -960 + 700 = -260.
float panelTop() { return -(platform::ScreenGeometry::kHeight / 2) + OnScreenKeyboardBuilder::kHeight; }

void addKey(platform::SceneObject& layout, const Key& key, float x, float y) {
    auto& o = layout.addChild(key.name);
    o.transform().position = {x, y};
    // The gaps inside a wide key belong to it: 1.5 units give 162 - 12 = 150, and the space bar's
    // 5 give 528.
    o.transform().size = {key.units * kUnit - kGap, kKeyHeight};
    o.addComponent<platform::Image>("keyboard_key");
    auto& button = o.addComponent<platform::Button>();
    // Keeps the text field in focus while keys are tapped; otherwise the first tap would count as
    // leaving it.
    button.keepsFocus = true;
    button.addListener(key.action);
    auto& label = o.addChild("Label");
    label.transform().size = o.transform().size;
    auto& text = label.addComponent<platform::Text>(key.caption);
    text.colour = kKeyInk;
    // The size is counted in bytes, not in visible characters. "?123" and "Done" have four and get
    // the small font, while an arrow sign takes three bytes in UTF-8 and keeps the large one.
    text.fontSize = key.caption.size() > 3 ? 34 : 48;
}

// Rows are centred across the screen, from the top of the panel down.
void addRow(platform::SceneObject& layout, const std::vector<Key>& keys, int row) {
    // Added up first because the starting point depends on the whole width: nine letters take 972,
    // so that row starts at -486, half a key further in than a row of ten.
    float total = 0;
    for (const Key& k : keys) total += k.units * kUnit;
    float left = -total / 2;
    // Gives the centre of the row, hence the half key height at the end. Rows are 120 + 16 = 136
    // apart.
    const float y = panelTop() - kTopBar - static_cast<float>(row) * (kKeyHeight + kRowGap) - kKeyHeight / 2;
    for (const Key& k : keys) {
        // The gap lies to the right of the key, so the visible part is centred half a gap further
        // left. In a row of ten, the first key is centred at -540 + 54 - 6 = -492.
        addKey(layout, k, left + k.units * kUnit / 2 - kGap / 2, y);
        left += k.units * kUnit;
    }
}

// Builds one complete set of keys and leaves it hidden. It sets no position, so the keys keep the
// coordinates of the keyboard's root, the ones panelTop is measured in.
platform::SceneObject& layoutOf(platform::SceneObject& keyboardRoot, const char* name,
                                const std::vector<std::vector<Key>>& rows) {
    auto& layout = keyboardRoot.addChild(name);
    layout.transform().size = {platform::ScreenGeometry::kWidth, OnScreenKeyboardBuilder::kHeight};
    for (std::size_t i = 0; i < rows.size(); ++i) addRow(layout, rows[i], static_cast<int>(i));
    layout.setActive(false);
    return layout;
}

}  // namespace

// Adds just the component, nothing visible, so a screen can have its keyboard before its fields
// are built.
platform::OnScreenKeyboard& OnScreenKeyboardBuilder::attach(platform::SceneObject& screenRoot) {
    return screenRoot.addComponent<OnScreenKeyboard>();
}

// Call once the screen's panels exist, with the keyboard that attach returned.
void OnScreenKeyboardBuilder::layOut(platform::SceneObject& screenRoot, OnScreenKeyboard& keyboard) {
    auto& root = screenRoot.addChild(kName);
    auto& panel = root.addChild("Panel");
    panel.transform().size = {platform::ScreenGeometry::kWidth, kHeight};
    panel.transform().position = {0, panelTop() - kHeight / 2};
    panel.addComponent<platform::Image>("keyboard_panel");
    panel.addComponent<platform::Button>().keepsFocus = true;  // a tap between keys is no tap outside
    panel.setActive(false);
    keyboard.panel = &panel;

    // The actions refer to the component itself through this name, so they stay valid after this
    // function returns, for as long as the component lives.
    auto& k = keyboard;
    const Key shift{"Shift", "\u21e7", 1.5f, [&k] { k.shift(); }};
    const Key erase{"Backspace", "\u232b", 1.5f, [&k] { k.backspace(); }};
    const Key toSymbols{"Symbols", "?123", 2, [&k] { k.showLayout(Layout::Symbols); }};
    const Key toLetters{"Letters", "ABC", 2, [&k] { k.showLayout(Layout::Letters); }};
    const Key space{"Space", " ", 5, [&k] { k.type(" "); }};
    const Key done{"Done", "Done", 2, [&k] { k.done(); }};
    // Builds a third row: a wide key, the characters, then backspace. With seven characters this
    // makes 1.5 + 7 + 1.5 = 10 units, the full width.
    auto third = [&](const std::string& row, const Key& first) {
        std::vector<Key> keys{first};
        for (const Key& c : characters(k, row)) keys.push_back(c);
        keys.push_back(erase);
        return keys;
    };
    // The bottom row also adds up to ten units: 2 + 5 + 1 + 2.
    keyboard.letters = &layoutOf(root, "Letters",
                                 {characters(k, "qwertyuiop"),
                                  characters(k, "asdfghjkl"),
                                  third("zxcvbnm", shift),
                                  {toSymbols, space, character(k, '.'), done}});
    keyboard.capitals = &layoutOf(root, "Capitals",
                                  {characters(k, "QWERTYUIOP"),
                                   characters(k, "ASDFGHJKL"),
                                   third("ZXCVBNM", shift),
                                   {toSymbols, space, character(k, '.'), done}});
    // There are no capitals to switch to here, so an underscore of the same width takes the place
    // of shift, and the way back to the letters replaces the symbols key.
    keyboard.symbols = &layoutOf(root, "Symbols",
                                 {characters(k, "1234567890"),
                                  characters(k, "@#$%&*-+()"),
                                  third("!\"':;/?", Key{"Underscore", "_", 1.5f, [&k] { k.type("_"); }}),
                                  {toLetters, space, character(k, ','), done}});

    auto& close = root.addChild("Close");
    close.transform().size = {200, 70};
    // Centred in the strip above the keys, with its right edge 20 units from the side of the
    // screen.
    close.transform().position = {platform::ScreenGeometry::kWidth / 2 - 120, panelTop() - kTopBar / 2};
    close.addComponent<platform::Button>().addListener([&k] { k.close(); });
    close.get<platform::Button>()->keepsFocus = true;
    auto& closeLabel = close.addChild("Label");
    closeLabel.transform().size = close.transform().size;
    closeLabel.addComponent<platform::Text>("Hide \u25be").fontSize = 36;
    // The button is a child of the root and not of the panel, so hiding the panel does not hide
    // it; it needs its own switch and its own pointer.
    close.setActive(false);
    keyboard.closeButton = &close;
}

}  // namespace scenes
