#pragma once
// A resizable desktop window showing a device's scene: pointer and finger taps reach the
// buttons and input fields, typed text, input-method compositions, the editing keys and
// Ctrl+V reach the focused field, Escape is the back key, letters are the game's shortcuts
// while nothing is typed, sounds play through the mixer. run() steps the device in real
// time until the window closes.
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
