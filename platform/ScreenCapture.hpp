#pragma once
// Saves a picture of what the screen shows. This one has no screen to capture and says so;
// the window and the headless driver install one that draws the device into a PNG file.
#include <filesystem>

namespace platform {

class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    // Answers whether the picture was written.
    virtual bool save(const std::filesystem::path& /*png*/) { return false; }
};

}  // namespace platform
