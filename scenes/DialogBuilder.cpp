/*
 * Assembles full-screen overlays that start hidden and are shown by whoever holds the returned
 * reference. The dialog is a plain panel with a box, a message and two buttons added; their taps
 * go to the Dialog component, which in turn calls back into the layout function set here. The
 * panel and the loading cover differ in their picture and in how they treat the back key.
 */
#include "scenes/DialogBuilder.hpp"

#include "platform/Button.hpp"
#include "platform/Dialog.hpp"
#include "platform/Image.hpp"
#include "platform/Panel.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "scenes/TextButton.hpp"

namespace scenes {

namespace {

constexpr platform::Vec2 kScreen{1080, 1920};
constexpr platform::Vec2 kBox{900, 620};

}  // namespace

// A button without a listener: it takes the tap and does nothing with it.
void DialogBuilder::blockTaps(platform::SceneObject& object) { object.addComponent<platform::Button>(); }

platform::SceneObject& DialogBuilder::panel(platform::SceneObject& parent, const std::string& name) {
    auto& p = parent.addChild(name);
    p.transform().size = kScreen;
    p.addComponent<platform::Image>("dim");
    p.addComponent<platform::Panel>();
    blockTaps(p);
    p.setActive(false);
    return p;
}

platform::SceneObject& DialogBuilder::loadingOverlay(platform::SceneObject& parent, const std::string& name) {
    auto& o = parent.addChild(name);
    o.transform().size = kScreen;
    o.addComponent<platform::Image>("loading");
    o.addComponent<platform::Panel>().closedByBack = false;
    blockTaps(o);
    o.setActive(false);
    return o;
}

platform::Dialog& DialogBuilder::add(platform::SceneObject& parent, const std::string& name) {
    auto& root = panel(parent, name);
    auto& dialog = root.addComponent<platform::Dialog>();
    auto& box = root.addChild("Box");
    box.transform().size = kBox;
    box.addComponent<platform::Image>("dialog_panel");
    auto& message = box.addChild("Message");
    message.transform().position = {0, 90};
    message.transform().size = {kBox.x - 120, 300};
    dialog.message = &message.addComponent<platform::Text>();
    dialog.message->fontSize = 40;
    // -620 / 2 + 110 = -200, which is 110 units above the box's lower edge.
    constexpr float kButtonsY = -kBox.y / 2 + 110;
    // Half of a button's width plus 40, so that centres at -side and side leave a gap of 40 units.
    const float side = (TextButton::kSize.x + 40) / 2;
    auto& action = TextButton::add(box, "Action", "", {-side, kButtonsY}, [&dialog] { dialog.act(); });
    dialog.actionButton = &action;
    // The caption is looked up by name, so the text child made by TextButton must be called
    // "Label".
    dialog.actionCaption = action.find("Label")->get<platform::Text>();
    auto& close = TextButton::add(box, "Close", "OK", {0, kButtonsY}, [&dialog] { dialog.close(); });
    dialog.closeCaption = close.find("Label")->get<platform::Text>();
    // With an action the two buttons sit side by side; alone, the close button is centred.
    dialog.onLayout = [&action, &close, side](bool withAction) {
        // Runs after add has returned: side is a copy, and both buttons are children of the
        // dialog's own box.
        close.transform().position.x = withAction ? side : 0;
        action.setActive(withAction);
    };
    return dialog;
}

}  // namespace scenes
