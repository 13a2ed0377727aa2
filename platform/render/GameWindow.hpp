#pragma once
// A resizable desktop window showing a device's scene: pointer taps reach the buttons,
// Escape is the back key, other keys go to the keyboard service, sounds play through the
// mixer. run() steps the device in real time until the window closes.
#include <memory>
#include <string>

namespace platform {

class AssetCatalog;
class Device;

class GameWindow {
public:
    GameWindow(std::string title, const AssetCatalog& assets);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    bool open();
    // Answers false once the window was closed.
    bool frame(Device& device);
    void run(Device& device);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
