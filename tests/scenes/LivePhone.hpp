#pragma once
// A phone started at the login screen, with a data folder whose settings name the backend
// to use (a real one on loopback, or none): taps, typing as a person types, and waiting
// until its requests are answered.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "backend/APIManager.hpp"
#include "backend/BackendSettings.hpp"
#include "match/GameManager.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/InputField.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ScreenGeometry.hpp"
#include "platform/TextInput.hpp"
#include "platform/web/WebClient.hpp"
#include "scenes/GameSceneBuilder.hpp"
#include "scenes/LoginSplashBuilder.hpp"

namespace live_test {

using backend::APIManager;
using scenes::LoginSplashBuilder;

// A temporary data directory whose settings file points every server at `baseUrl`.
class DataDir {
public:
    explicit DataDir(const std::string& baseUrl = {}) {
        static int counter = 0;
        path = std::filesystem::temp_directory_path() /
               ("pebble-login-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        if (baseUrl.empty()) return;
        std::ofstream(path / backend::BackendSettings::kFileName) << "account_url = " << baseUrl << "\n"
                                                                  << "plans_url = " << baseUrl << "\n";
    }
    ~DataDir() { std::filesystem::remove_all(path); }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;

    std::filesystem::path path;
};

struct Phone {
    explicit Phone(const std::filesystem::path& dataDir, std::uint64_t seed = 5)
        : device(platform::Device::Options{"phone", seed, dataDir}) {
        scenes::GameSceneBuilder::registerScenes(device);
        // Frames step in virtual time, far faster than a socket answers: let each poll wait a little.
        platform::WebClient::of(device).setFrameWait(std::chrono::milliseconds(5));
    }

    void start() {
        device.loadScene(LoginSplashBuilder::kBuildIndex);
        device.step();
    }
    platform::SceneObject& at(const std::string& path) {
        auto* found = device.findPath(std::string(LoginSplashBuilder::kCanvasRoot) + "/" + path);
        if (!found) ADD_FAILURE() << "no object at " << path;
        return *found;
    }
    // As a person does: a tap in the field, then the keys.
    void type(const std::string& path, const std::string& text) {
        auto& field = at(path);
        ASSERT_TRUE(platform::ScreenGeometry::tapAt(device, platform::ScreenGeometry::rectOf(field).centre()));
        ASSERT_EQ(platform::TextInput::of(device).focused(), field.get<platform::InputField>()) << path;
        platform::TextInput::of(device).typeText(text);
    }
    bool tap(const std::string& path) { return at(path).get<platform::Button>()->tap(); }
    APIManager* api() const { return device.findComponent<APIManager>(true); }
    bool settle() {
        // The screens' own requests (the wallet's) go beside the APIManager's.
        return device.runUntil(
            [&] {
                return api()->requestsInFlight() == 0 && platform::WebClient::of(device).pending() == 0 &&
                       !device.sceneLoadPending();
            },
            60.0);
    }
    match::GameManager& game() {
        platform::Device::Scope scope(device);
        return match::GameManager::Instance();
    }

    platform::Device device;
};

}  // namespace live_test
