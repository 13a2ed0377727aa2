/*
 * Stores encoded pictures by slot and hands out prefixed names, which `find` turns back into the
 * slot's bytes and generation.
 */
#include "platform/DownloadedPictures.hpp"

#include <utility>

namespace platform {

Sprite DownloadedPictures::spriteOf(std::string_view slot) { return std::string(kPrefix) + std::string(slot); }

Sprite DownloadedPictures::put(std::string_view slot, std::string bytes) {
    auto& entry = slots_[std::string(slot)];
    entry.bytes = std::move(bytes);
    // The counter is shared by the slots and not reset by `remove`, so a slot emptied and filled
    // again still gets a higher number.
    entry.generation = nextGeneration_++;
    return spriteOf(slot);
}

void DownloadedPictures::remove(std::string_view slot) {
    if (const auto it = slots_.find(slot); it != slots_.end()) slots_.erase(it);
}

Sprite DownloadedPictures::spriteIfHeld(std::string_view slot) const {
    return slots_.contains(slot) ? spriteOf(slot) : Sprite{};
}

std::optional<DownloadedPictures::Entry> DownloadedPictures::find(std::string_view sprite) const {
    if (!isDownloaded(sprite)) return std::nullopt;
    const auto it = slots_.find(sprite.substr(kPrefix.size()));
    if (it == slots_.end()) return std::nullopt;
    // Points into the map: good until the slot is replaced or removed.
    return Entry{&it->second.bytes, it->second.generation};
}

}  // namespace platform
