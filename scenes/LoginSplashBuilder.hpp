#pragma once
// The start scene: the persistent backend root (the device's APIManager and the online
// manager's splash, kept across scene loads) and the login screen: a splash, the chooser,
// the login, sign-up, sign-up success, forgotten-password and new-password panels, the age
// notice and the loading panels, their inputs being texts to type into.
#include "shell/LoginScreen.hpp"

namespace platform {
class Device;
class SceneObject;
}  // namespace platform

namespace backend {
class APIManager;
}

namespace scenes {

struct LoginSplash {
    backend::APIManager* api = nullptr;
    shell::LoginScreen* screen = nullptr;
};

class LoginSplashBuilder {
public:
    static constexpr const char* kName = "LoginSplash";
    static constexpr int kBuildIndex = 0;
    static constexpr const char* kBackendRoot = "Backend";
    static constexpr const char* kCanvasRoot = "LoginCanvas";

    // Builds the scene into the device (call as a scene builder: inside Device::build). The
    // backend root is made once per device and found again when the scene is loaded anew.
    static LoginSplash build(platform::Device& device);
    static void registerScene(platform::Device& device);
    // The device's APIManager, made with the backend root on first use.
    static backend::APIManager& persistentApi(platform::Device& device);
    // The same, when it was made already; null otherwise (a match started without the start screen).
    static backend::APIManager* existingApi(platform::Device& device);

private:
    static void buildLoginPanel(platform::SceneObject& canvas, shell::LoginScreen& screen);
    static void buildSignUpPanels(platform::SceneObject& canvas, shell::LoginScreen& screen);
    static void buildPasswordPanels(platform::SceneObject& canvas, shell::LoginScreen& screen);
};

}  // namespace scenes
