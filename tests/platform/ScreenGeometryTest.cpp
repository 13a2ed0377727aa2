/*
 * Checks how scene objects map to screen rectangles and which button a tap reaches. World
 * coordinates have their origin at the screen's centre, (540,960), with y upwards, while screen
 * coordinates start at the top left with y downwards. TapAtTest lays out overlapping buttons whose
 * listeners write their names to a list, so a test sees both whether a tap was taken and by which
 * button.
 */
#include "platform/ScreenGeometry.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/SceneObject.hpp"

using platform::Button;
using platform::Device;
using platform::SceneObject;
using platform::ScreenGeometry;
using platform::ScreenRect;
using platform::Vec2;

namespace {

// A rectangle's x and y are its top-left corner on the screen, whatever the object's pivot.
void expectRect(const ScreenRect& r, ScreenRect expected) {
    EXPECT_FLOAT_EQ(r.x, expected.x);
    EXPECT_FLOAT_EQ(r.y, expected.y);
    EXPECT_FLOAT_EQ(r.w, expected.w);
    EXPECT_FLOAT_EQ(r.h, expected.h);
}

TEST(ScreenGeometryTest, RectFollowsPositionPivotAndInheritedScale) {
    Device device;
    SceneObject* centred = nullptr;
    SceneObject* corner = nullptr;
    SceneObject* scaled = nullptr;
    device.build([&] {
        SceneObject& root = device.createRoot("Scene");
        centred = &root.addChild("Centred");
        centred->transform().size = {200, 100};
        // Pivot at the bottom-left: the object grows right and up from its position.
        corner = &root.addChild("Corner");
        corner->setLocalPosition({-540, -960});
        corner->transform().size = {100, 50};
        corner->transform().pivot = {0, 0};
        SceneObject& group = root.addChild("Group");
        group.setLocalScale({2, 2, 1});
        scaled = &group.addChild("Scaled");
        scaled->setLocalPosition({10, 0});
        scaled->transform().size = {50, 40};
        // The negative scale mirrors the child; its rectangle must still come out with a positive
        // width.
        scaled->setLocalScale({-1, 1, 1});
    });
    // The centre (540,960) less half the size, 100 and 50, gives (440,910).
    expectRect(ScreenGeometry::rectOf(*centred), {440, 910, 200, 100});
    // World (-540,-960) is screen (0,1920). The object rises 50 from there, so its top edge lies
    // at 1870.
    expectRect(ScreenGeometry::rectOf(*corner), {0, 1870, 100, 50});
    // Parent scale moves and grows the child; a mirrored child keeps a positive size.
    expectRect(ScreenGeometry::rectOf(*scaled), {560 - 50, 960 - 40, 100, 80});
}

// The members are public because the case table below reaches them through a TapAtTest reference,
// which protected access would not allow from a derived test.
class TapAtTest : public ::testing::Test {
public:
    TapAtTest() {
        device.build([&] {
            SceneObject& root = device.createRoot("Scene");
            back = addButton(root, "Back", {0, 0}, {400, 400});
            // Added after Back, so it lies on top. Front covers 50 units to each side of the
            // centre, Back covers 200.
            front = addButton(root, "Front", {0, 0}, {100, 100});
            SceneObject& overlayRoot = device.createRoot("Overlay");
            overlay = addButton(overlayRoot, "Overlay", {300, 0}, {100, 100});
        });
    }
    Button* addButton(SceneObject& parent, std::string name, Vec2 at, Vec2 size) {
        SceneObject& o = parent.addChild(name);
        o.setLocalPosition(at);
        o.transform().size = size;
        auto& b = o.addComponent<Button>();
        // The name is copied into the listener because the parameter ends with this call, while
        // the listener is used at later taps.
        b.addListener([this, name] { tapped.push_back(name); });
        return &b;
    }
    bool tapWorld(Vec2 world) { return ScreenGeometry::tapAt(device, ScreenGeometry::toScreen(world)); }

    Device device;
    Button* back = nullptr;
    Button* front = nullptr;
    Button* overlay = nullptr;
    std::vector<std::string> tapped;
};

TEST_F(TapAtTest, TopmostTappableButtonTakesTheTap) {
    EXPECT_TRUE(tapWorld({0, 0}));
    // Outside Front but inside Back, so the tap reaches the lower button.
    EXPECT_TRUE(tapWorld({150, 150}));
    EXPECT_TRUE(tapWorld({300, 0}));  // a later root lies above the earlier one
    EXPECT_FALSE(tapWorld({450, 450}));
    EXPECT_EQ(tapped, (std::vector<std::string>{"Front", "Back", "Overlay"}));
}

TEST_F(TapAtTest, HiddenOrLockedButtonsLetTheTapThrough) {
    struct Case {
        const char* state;
        void (*set)(TapAtTest&, bool on);
    };
    const Case cases[] = {
        {"object inactive", [](TapAtTest& t, bool on) { t.front->object().setActive(!on); }},
        {"not interactable", [](TapAtTest& t, bool on) { t.front->interactable = !on; }},
        {"disabled", [](TapAtTest& t, bool on) { t.front->setEnabled(!on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        tapped.clear();
        // Puts Front into the state, and the call with false after the tap restores it, so that
        // each case tests one cause alone.
        c.set(*this, true);
        EXPECT_TRUE(tapWorld({0, 0}));
        c.set(*this, false);
        EXPECT_EQ(tapped, std::vector<std::string>{"Back"});
    }
    // An inactive parent hides everything under it.
    tapped.clear();
    // Front and Back share this parent, and Overlay does not reach the centre, so nothing is left
    // there to take the tap.
    back->object().parent()->setActive(false);
    EXPECT_FALSE(tapWorld({0, 0}));
    EXPECT_TRUE(tapped.empty());
}

}  // namespace
