/*
 * Holds scene builders in a flat list, searched from the front by name or build index.
 */
#include "platform/SceneRegistry.hpp"

#include <algorithm>

namespace platform {

void SceneRegistry::add(std::string name, int buildIndex, Builder builder) {
    // One call can drop two entries, one sharing the name and another sharing the index.
    std::erase_if(entries_, [&](const Entry& e) { return e.name == name || e.buildIndex == buildIndex; });
    entries_.push_back({std::move(name), buildIndex, std::move(builder)});
}

// The pointer leads into entries_, so a later add can invalidate it.
const SceneRegistry::Builder* SceneRegistry::builder(std::string_view name) const {
    for (const auto& e : entries_)
        if (e.name == name) return &e.builder;
    return nullptr;
}

std::optional<std::string> SceneRegistry::nameOf(int buildIndex) const {
    for (const auto& e : entries_)
        if (e.buildIndex == buildIndex) return e.name;
    return std::nullopt;
}

}  // namespace platform
