#pragma once
// The start scene: the persistent backend root (the device's APIManager with its error label
// and loading panel, kept across scene loads) and the login screen's panels: a splash, the
// chooser, the login panel and the sign-up panel, their inputs being texts to type into.
#include "scenes/LoginScreen.hpp"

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
    LoginScreen* screen = nullptr;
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

private:
    static backend::APIManager& persistentApi(platform::Device& device);
    static void buildLoginPanel(platform::SceneObject& panel, LoginScreen& screen);
    static void buildSignUpPanel(platform::SceneObject& panel, LoginScreen& screen);
};

}  // namespace scenes
