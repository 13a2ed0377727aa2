#pragma once
// Pictures that arrive while the game runs (a player's photo, a scanned document), kept as
// their encoded PNG or JPEG bytes, one per named slot. A slot's sprite name never changes; a
// new picture for the slot raises its generation, so a renderer knows to decode it again.
// A device service: device.service<DownloadedPictures>().
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Image.hpp"

namespace platform {

class DownloadedPictures {
public:
    static constexpr std::string_view kPrefix = "download:";

    struct Entry {
        const std::string* bytes;
        std::uint64_t generation;
    };

    // Keeps the bytes for the slot, replacing what it held, and returns the sprite that shows them.
    Sprite put(std::string_view slot, std::string bytes);
    void remove(std::string_view slot);
    // The picture behind a sprite name made by put(); nothing for other names or emptied slots.
    std::optional<Entry> find(std::string_view sprite) const;

    // The slot's sprite while it holds a picture, else the empty sprite (nothing drawn).
    Sprite spriteIfHeld(std::string_view slot) const;

    static bool isDownloaded(std::string_view sprite) { return sprite.starts_with(kPrefix); }
    static Sprite spriteOf(std::string_view slot);

private:
    struct Slot {
        std::string bytes;
        std::uint64_t generation = 0;
    };
    std::map<std::string, Slot, std::less<>> slots_;
    std::uint64_t nextGeneration_ = 1;
};

}  // namespace platform
