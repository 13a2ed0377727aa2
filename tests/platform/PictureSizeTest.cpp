// The size a picture's header names, read from the first bytes of a PNG or JPEG file, and
// a picture fitted into a box at its own proportions.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/PictureSize.hpp"

namespace {

using platform::PictureSize;
using platform::Vec2;

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

TEST(PictureSizeTest, TheHeaderNamesTheSizeOfAPngOrAJpeg) {
    const std::string png = bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0,    13,
                                   'I',  'H', 'D', 'R', 0,    0,    0x01, 0x2C, 0, 0, 0x02, 0x58});
    // Start of image, an APP0 segment of 16 bytes, fill bytes, then a baseline frame: height, width.
    const std::string app0 = bytes({0xFF, 0xE0, 0, 16}) + std::string(14, 'j');
    const std::string frame = bytes({0xFF, 0xFF, 0xC0, 0, 17, 8, 0x04, 0xB0, 0x03, 0x20});
    const std::string jpeg = bytes({0xFF, 0xD8}) + app0 + frame;
    struct Case {
        const char* label;
        std::string bytes;
        std::optional<Vec2> size;
    };
    const Case cases[] = {
        {"a PNG", png, Vec2{300, 600}},
        {"a JPEG", jpeg, Vec2{800, 1200}},
        {"a JPEG whose Huffman tables come first", bytes({0xFF, 0xD8, 0xFF, 0xC4, 0, 4, 1, 2}) + frame,
         Vec2{800, 1200}},
        {"a PNG cut short", png.substr(0, 20), std::nullopt},
        {"a JPEG cut short", jpeg.substr(0, 24), std::nullopt},
        {"a JPEG with a broken segment", bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 1, 0xFF, 0xC0}), std::nullopt},
        {"a PNG of no width", png.substr(0, 16) + bytes({0, 0, 0, 0, 0, 0, 1, 0}), std::nullopt},
        {"no picture", "GIF89a and more", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(PictureSize::of(c.bytes), c.size) << c.label;
}

TEST(PictureSizeTest, AFittedPictureKeepsItsProportionsInsideTheBox) {
    EXPECT_EQ(PictureSize::fitted({300, 600}, {380, 240}), (Vec2{120, 240})) << "upright in a wide box";
    EXPECT_EQ(PictureSize::fitted({1000, 500}, {380, 240}), (Vec2{380, 190})) << "wider than the box";
    EXPECT_EQ(PictureSize::fitted({0, 10}, {380, 240}), (Vec2{380, 240})) << "no size: the box";
}

}  // namespace
