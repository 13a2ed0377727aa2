#pragma once
// The phone's picture chooser. On a phone the system's gallery answers; on the desktop there
// is no system dialog to rely on, so a screen of the game (the file chooser) installs itself
// as the chooser and answers through finish(). Every opening is recorded, so tests read the
// titles and answer for the player. A device service: device.service<ImagePicker>().
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ImagePicker {
public:
    using Done = std::function<void(const std::filesystem::path& chosen)>;  // empty: cancelled
    static constexpr std::uintmax_t kMaxPictureBytes = std::uintmax_t{2} * 1024 * 1024;
    static constexpr std::size_t kMaxListed = 200;

    // Set by the screen that shows the choice; told the title to show.
    std::function<void(const std::string& title)> chooser;

    void open(std::string title, Done done);
    // The chooser's answer; an empty path cancels. An opening that was not answered yet is
    // replaced by a newer one.
    void finish(const std::filesystem::path& chosen);
    bool waiting() const { return static_cast<bool>(done_); }
    const std::vector<std::string>& titles() const { return titles_; }

    // The picture files (PNG, JPEG) directly in `folder`, by name, at most kMaxListed.
    static std::vector<std::filesystem::path> imagesIn(const std::filesystem::path& folder);
    // The file's bytes when it is a PNG or JPEG picture of at most kMaxPictureBytes.
    static std::optional<std::string> readPicture(const std::filesystem::path& file);
    static bool looksLikePicture(std::string_view bytes);

private:
    Done done_;
    std::vector<std::string> titles_;
};

}  // namespace platform
