// What a field looks like on the screen: its text stays inside it however long it grows,
// and the caret shows where typing goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Device.hpp"
#include "platform/InputField.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ScreenGeometry.hpp"
#include "platform/TextInput.hpp"
#include "platform/render/FontMeasure.hpp"
#include "platform/render/SceneRenderer.hpp"
#include "render/Pixels.hpp"
#include "render/TempAssets.hpp"

namespace {

// The same colour as the field's text below, so a matching pixel can be counted as text or caret.
constexpr SDL_Color kYellow{255, 255, 0, 255};

TEST(InputFieldDrawingTest, LongTextScrollsInsideTheFieldAndTheCaretFollowsIt) {
    TempAssets assets;
    platform::Device device;
    platform::InputField* field = nullptr;
    device.build([&] {
        auto& box = device.createRoot("Form").addChild("Name");
        box.transform().size = {400, 100};
        field = &box.addComponent<platform::InputField>();
        field->colour = {1, 1, 0, 1};
        field->fontSize = 48;
    });
    auto& input = platform::TextInput::of(device);
    // The real font's widths must be in place before typing, because the scroll depends on how
    // wide the text is.
    input.setMeasure(std::make_shared<platform::FontMeasure>(assets.catalog()));
    input.focus(field);
    input.typeText("a long name that is far wider than its field");
    // Without scrolling, the checks for spilled text would prove nothing.
    ASSERT_GT(field->scroll(), 0);

    const auto png = assets.root() / "field.png";
    ASSERT_TRUE(platform::saveScreenshot(device, assets.catalog(), png));
    const Pixels shot = Pixels::fromPng(png);
    ASSERT_TRUE(shot.valid());
    const platform::ScreenRect box = platform::ScreenGeometry::rectOf(field->object());
    const platform::ScreenRect area = field->textArea();
    // Counts yellowish pixels in every column from left up to, not including, right, on every
    // second row. The field's reference coordinates serve directly as pixel positions, so the
    // screenshot must have the reference size. Pixels::at checks no bounds, so the strips have to
    // stay inside the picture.
    auto yellowIn = [&](float left, float right) {
        int count = 0;
        for (float x = left; x < right; x += 1)
            for (float y = box.y; y < box.y + box.h; y += 2) count += near(shot.at(int(x), int(y)), kYellow, 60);
        return count;
    };
    EXPECT_GT(yellowIn(area.x, area.x + area.w), 100) << "the text is drawn";
    EXPECT_EQ(yellowIn(box.x - 200, area.x - 1), 0) << "nothing spills out on the left";
    EXPECT_EQ(yellowIn(area.x + area.w + 1, box.x + box.w + 200), 0) << "nor on the right";
    // The caret is at the end, at the right edge of the text area: a solid upright line.
    int caretRows = 0;
    // Looks down a single column just inside the right edge; of the field's 100 rows, more than 40
    // must be yellow.
    for (float y = box.y; y < box.y + box.h; y += 1)
        caretRows += near(shot.at(int(area.x + area.w - 1), int(y)), kYellow, 60);
    EXPECT_GT(caretRows, 40);
}

}  // namespace
