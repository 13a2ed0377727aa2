#include "platform/PictureSize.hpp"

#include <algorithm>
#include <cstdint>

namespace platform {

namespace {

std::uint32_t bigEndian(std::string_view bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::optional<Vec2> sizeOf(std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0) return std::nullopt;
    return Vec2{static_cast<float>(width), static_cast<float>(height)};
}

// The start-of-frame markers, which carry the size; C4 (Huffman tables), C8 and CC are others.
bool isFrameStart(unsigned char marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

}  // namespace

std::optional<Vec2> PictureSize::of(std::string_view bytes) {
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return ofPng(bytes);
    if (bytes.starts_with("\xFF\xD8")) return ofJpeg(bytes);
    return std::nullopt;
}

// The first chunk is IHDR: its width and height follow its length and type.
std::optional<Vec2> PictureSize::ofPng(std::string_view bytes) {
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    return sizeOf(bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4));
}

// Segments follow one another, each a marker and a length, up to the frame's start.
std::optional<Vec2> PictureSize::ofJpeg(std::string_view bytes) {
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF) return std::nullopt;
        const auto marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xFF) {  // fill bytes before a marker
            ++at;
            continue;
        }
        const auto length = bigEndian(bytes, at + 2, 2);
        if (isFrameStart(marker)) {
            if (at + 9 > bytes.size()) return std::nullopt;
            return sizeOf(bigEndian(bytes, at + 7, 2), bigEndian(bytes, at + 5, 2));
        }
        if (length < 2) return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

Vec2 PictureSize::fitted(Vec2 picture, Vec2 box) {
    if (picture.x <= 0 || picture.y <= 0) return box;
    const float scale = std::min(box.x / picture.x, box.y / picture.y);
    return picture * scale;
}

}  // namespace platform
