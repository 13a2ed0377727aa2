// A list longer than its viewport: drags and the wheel scroll it between its first and last
// rows, rows outside the viewport take no taps, and a drag's release taps nothing.
#include "platform/ScrollView.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/GridLayout.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ScreenGeometry.hpp"

using platform::ScreenGeometry;
using platform::Vec2;
using Pointer = platform::TextInput::Pointer;

namespace {

// Ten rows of 100 units in a viewport of 300 centred on the screen.
class ScrollViewTest : public ::testing::Test {
public:
    ScrollViewTest() {
        device.build([&] {
            auto& root = device.createRoot("Screen");
            auto& viewport = root.addChild("View");
            viewport.transform().size = {600, 300};
            auto& content = viewport.addChild("Rows");
            // Lifts the rows so that Row0, centred at 100 and 100 high, ends exactly at the
            // viewport's upper edge at 150.
            content.setLocalPosition({0, 100});
            for (int i = 0; i < 10; ++i) {
                auto& row = content.addChild("Row" + std::to_string(i));
                // Each row lies 100 below the one before, which leaves no gaps between them.
                row.setLocalPosition({0, -100.f * static_cast<float>(i)});
                row.transform().size = {600, 100};
                row.addComponent<platform::Button>().addListener([this, i] { tapped.push_back(i); });
            }
            view = &viewport.addComponent<platform::ScrollView>();
            view->content = &content;
        });
        // Runs after the build, when all ten rows exist to be measured.
        view->fitContent();
    }
    // The screen point at the middle of the viewport's n-th visible slot (0 to 2).
    static Vec2 slot(int n) { return {540, 960 - 100 + 100.f * static_cast<float>(n)}; }
    // A positive value moves the finger towards smaller screen y, which carries the rows up and
    // raises the offset. The release must report that no tap was taken.
    void drag(Vec2 from, float up) {
        ScreenGeometry::pointerDown(device, from, Pointer::Touch);
        ScreenGeometry::pointerMoved(device, {from.x, from.y - up / 2});
        ScreenGeometry::pointerMoved(device, {from.x, from.y - up});
        EXPECT_FALSE(ScreenGeometry::pointerUp(device, {from.x, from.y - up}, Pointer::Touch));
    }
    // Down and up at the same point, so no movement can turn the touch into a drag.
    bool tap(Vec2 at) {
        ScreenGeometry::pointerDown(device, at, Pointer::Touch);
        return ScreenGeometry::pointerUp(device, at, Pointer::Touch);
    }

    platform::Device device;
    platform::ScrollView* view = nullptr;
    std::vector<int> tapped;
};

}  // namespace

TEST_F(ScrollViewTest, DragsScrollBetweenTheFirstAndLastRowsAndOnlyRowsInSightTakeTaps) {
    EXPECT_FLOAT_EQ(view->contentHeight, 1000);
    // The content's 1000 less the viewport's 300.
    EXPECT_FLOAT_EQ(view->maxOffset(), 700);
    // The viewport ends 150 below the centre, so a point 250 below it is outside, even though the
    // unclipped rows reach that far.
    EXPECT_FALSE(tap({540, 960 + 250})) << "row 4 lies below the viewport";
    EXPECT_TRUE(tap(slot(0)));
    drag(slot(2), 220);
    EXPECT_FLOAT_EQ(view->offset(), 220);
    EXPECT_TRUE(tap(slot(2)));  // slot 2 now shows 420..520 of the content: row 4
    // Far more than the 480 that are left, so the offset stops at 700. Slot 2 then shows the
    // content from 900 to 1000, which is row 9.
    drag(slot(2), 5000);
    EXPECT_FLOAT_EQ(view->offset(), 700) << "no further than the last row";
    EXPECT_TRUE(tap(slot(2)));
    drag(slot(0), -5000);
    EXPECT_FLOAT_EQ(view->offset(), 0) << "nor above the first";
    EXPECT_EQ(tapped, (std::vector<int>{0, 4, 9})) << "a drag's release taps no row";
    ScreenGeometry::pointerDown(device, slot(1), Pointer::Touch);
    // Half the drag threshold leaves the touch a tap, and the rows do not move with it.
    ScreenGeometry::pointerMoved(device, {540, slot(1).y - ScreenGeometry::kDragStart / 2});
    EXPECT_TRUE(ScreenGeometry::pointerUp(device, {540, slot(1).y - ScreenGeometry::kDragStart / 2}, Pointer::Touch))
        << "a finger that wavers a little still taps";
    EXPECT_TRUE(ScreenGeometry::scrollAt(device, slot(1), 90)) << "the wheel";
    // Starts from 0 after the drag back to the top, so the offset equals the wheel's distance.
    EXPECT_FLOAT_EQ(view->offset(), 90);
    EXPECT_FALSE(ScreenGeometry::scrollAt(device, {20, 20}, 90)) << "nothing to scroll outside the list";
}

// Three cells of 90 and two gaps of 15 fill the grid's width of 300 exactly, and seven children
// need three rows, the last with a single cell.
TEST(GridLayoutTest, ChildrenFillRowsFromTheTopLeftAndAScrollViewMeasuresThem) {
    platform::Device device;
    platform::SceneObject* grid = nullptr;
    platform::ScrollView* view = nullptr;
    device.build([&] {
        auto& viewport = device.createRoot("View");
        viewport.transform().size = {300, 100};
        grid = &viewport.addChild("Grid");
        grid->transform().size = {300, 100};
        auto& layout = grid->addComponent<platform::GridLayout>();
        layout.cell = {90, 40};
        layout.spacing = {15, 10};
        layout.columns = 3;
        view = &viewport.addComponent<platform::ScrollView>();
        view->content = grid;
    });
    // The cells are added after the build, so the layout has to take in children that arrive
    // later.
    for (int i = 0; i < 7; ++i) grid->addChild("Cell" + std::to_string(i)).transform().size = {90, 40};
    // The checks below read the positions and the content height as this frame leaves them.
    device.step();
    auto at = [&](int i) { return grid->childAt(static_cast<std::size_t>(i))->localPosition(); };
    // Positions are cell centres measured from the grid's centre: the left edge at -150 plus half
    // a cell.
    EXPECT_FLOAT_EQ(at(0).x, -150 + 45);
    EXPECT_FLOAT_EQ(at(0).y, 50 - 20);
    // Neighbouring columns are 105 apart, a cell of 90 plus a gap of 15.
    EXPECT_FLOAT_EQ(at(2).x, -150 + 45 + 2 * 105);
    EXPECT_FLOAT_EQ(at(3).x, at(0).x) << "the fourth starts the second row";
    // Rows are 50 apart, a cell of 40 plus a gap of 10, going downwards: 30, -20, -70.
    EXPECT_FLOAT_EQ(at(3).y, 50 - 20 - 50);
    EXPECT_FLOAT_EQ(at(6).y, 50 - 20 - 100);
    EXPECT_FLOAT_EQ(view->contentHeight, 3 * 40 + 2 * 10) << "three rows, measured after the layout";
}
