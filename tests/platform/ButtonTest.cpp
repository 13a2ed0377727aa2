/*
 * Checks when a tap on a button reaches its listeners. The fixture builds a panel with one button
 * whose listener counts taps, and the tests compare that count with what tap() returns. They cover
 * a button that is switched off in several ways, one that is still being built, and listeners that
 * change the listener list during a tap.
 */
#include "platform/Button.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Device.hpp"
#include "platform/SceneObject.hpp"

using platform::Button;
using platform::Device;
using platform::SceneObject;

namespace {

// The members are public because the state cases reach them through a plain ButtonTest reference,
// which protected access would not allow from a test's derived class.
class ButtonTest : public ::testing::Test {
public:
    ButtonTest() {
        device.build([&] {
            panel = &device.createRoot("Panel");
            button = &panel->addChild("Roll").addComponent<Button>();
            button->addListener([&] { ++taps; });
        });
    }

    Device device;
    SceneObject* panel = nullptr;
    Button* button = nullptr;
    int taps = 0;
};

}  // namespace

TEST_F(ButtonTest, TapReachesListenersOnlyWhileInteractableEnabledAndActive) {
    struct Case {
        const char* state;
        std::function<void(ButtonTest&)> set;
        std::function<void(ButtonTest&)> reset;
    };
    // Each case breaks a single condition and its reset restores just that one, so the next case
    // starts from a button that can be tapped.
    const Case cases[] = {
        {"not interactable", [](ButtonTest& t) { t.button->interactable = false; },
         [](ButtonTest& t) { t.button->interactable = true; }},
        {"disabled", [](ButtonTest& t) { t.button->setEnabled(false); },
         [](ButtonTest& t) { t.button->setEnabled(true); }},
        {"object inactive", [](ButtonTest& t) { t.button->object().setActive(false); },
         [](ButtonTest& t) { t.button->object().setActive(true); }},
        {"parent inactive", [](ButtonTest& t) { t.panel->setActive(false); },
         [](ButtonTest& t) { t.panel->setActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        c.set(*this);
        EXPECT_FALSE(button->canBeTapped());
        EXPECT_FALSE(button->tap());
        EXPECT_EQ(taps, 0);
        c.reset(*this);
        EXPECT_TRUE(button->tap());
        // A count of one also shows that the refused tap was dropped and not delivered late.
        EXPECT_EQ(taps, 1);
        taps = 0;
    }
}

TEST_F(ButtonTest, ButtonStillBeingBuiltCannotBeTapped) {
    device.build([&] {
        Button& fresh = panel->addChild("Fresh").addComponent<Button>();
        fresh.addListener([&] { ++taps; });
        // The button is not live until the build ends, so the tap is refused although its listener
        // is already attached.
        EXPECT_FALSE(fresh.tap());
    });
    EXPECT_TRUE(panel->find("Fresh")->get<Button>()->tap());
    EXPECT_EQ(taps, 1);
}

// The first tap delivers "first" and "second", although the first listener has already removed
// both. The second tap finds only the replacement. Delivery must therefore not depend on the live
// list while listeners run, and a listener added during a tap waits for the next one.
TEST_F(ButtonTest, ListenerMayReplaceTheListenersWhileTheTapIsDelivered) {
    std::vector<std::string> heard;
    button->removeAllListeners();
    button->addListener([&] {
        heard.push_back("first");
        button->removeAllListeners();
        button->addListener([&] { heard.push_back("replacement"); });
    });
    button->addListener([&] { heard.push_back("second"); });
    EXPECT_TRUE(button->tap());
    EXPECT_TRUE(button->tap());
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "replacement"}));
}
