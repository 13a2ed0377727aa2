#pragma once
// The application as a whole, as a screen sees it: a screen may ask it to quit, and the
// window (or the automation driver) stops after the frame that asked.
// A device service: device.service<Application>().
namespace platform {

class Application {
public:
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    bool quitRequested_ = false;
};

}  // namespace platform
