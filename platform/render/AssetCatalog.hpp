#pragma once
// Where the pictures, fonts and sounds are found: pictures are named assets,
// assets/pictures/<name>.svg (or .png); fonts come from the system's font packages.
#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

class AssetCatalog {
public:
    // The assets folder of the source tree, or PEBBLE_ASSETS overriding it.
    AssetCatalog();
    explicit AssetCatalog(std::filesystem::path assetsDir);

    const std::filesystem::path& root() const { return root_; }
    std::optional<std::filesystem::path> picture(std::string_view sprite) const;
    // DejaVu Sans (bold when asked) from the system's font folders.
    std::optional<std::filesystem::path> font(bool bold = false) const;
    std::optional<std::filesystem::path> emojiFont() const;

private:
    std::filesystem::path root_;
};

}  // namespace platform
