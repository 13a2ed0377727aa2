/*
 * Resolves names to files on disk and returns a path only if a regular file is there. Pictures are
 * looked up under the root fixed at construction, while fonts come from set system folders
 * whatever the root is.
 */
#include "platform/render/AssetCatalog.hpp"

#include <cstdlib>
#include <system_error>

#include "platform/Log.hpp"

#ifndef PEBBLE_ASSETS_DIR
// Used when the build defines no folder; being relative, it depends on the working directory.
#define PEBBLE_ASSETS_DIR "assets"
#endif

namespace platform {

namespace {
namespace fs = std::filesystem;

const fs::path kFontDir = "/usr/share/fonts/truetype/dejavu";
const fs::path kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

fs::path defaultRoot() {
    // An empty PEBBLE_ASSETS counts as unset.
    if (const char* overridden = std::getenv("PEBBLE_ASSETS"); overridden && *overridden) return overridden;
    return PEBBLE_ASSETS_DIR;
}

bool isRegularFile(const fs::path& p) {
    // With an error code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

std::optional<fs::path> ifPresent(fs::path p) {
    if (isRegularFile(p)) return p;
    return std::nullopt;
}

// Sprite names come from scene data: they name a file in the pictures folder and nothing else.
bool isPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    // Two dots are refused anywhere, so "a..b" fails too.
    return name.find("..") == std::string_view::npos;
}
}  // namespace

AssetCatalog::AssetCatalog() : AssetCatalog(defaultRoot()) {}

AssetCatalog::AssetCatalog(std::filesystem::path assetsDir) : root_(std::move(assetsDir)) {}

std::optional<std::filesystem::path> AssetCatalog::picture(std::string_view sprite) const {
    if (!isPlainName(sprite)) {
        Log::warn(cat("Refused picture name \"", sprite, "\": not a plain name"));
        return std::nullopt;
    }
    const fs::path folder = root_ / "pictures";
    // The order decides: with both tree.svg and tree.png present, "tree" gives the SVG.
    for (const char* extension : {".svg", ".png"}) {
        fs::path candidate = folder / (std::string(sprite) + extension);
        if (isRegularFile(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> AssetCatalog::font(bool bold) const {
    return ifPresent(kFontDir / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"));
}

std::optional<std::filesystem::path> AssetCatalog::emojiFont() const { return ifPresent(kEmojiFont); }

}  // namespace platform
