#pragma once
// A phone of its own data folder, logged in through the login panel against the real
// backend, standing in its menu: taps and texts by the menu's paths.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "LivePhone.hpp"
#include "backend/LiveBackend.hpp"
#include "platform/Button.hpp"
#include "platform/Dialog.hpp"
#include "platform/Keyboard.hpp"
#include "platform/Text.hpp"
#include "scenes/MenuSceneBuilder.hpp"

namespace live_test {

struct LoggedInPhone {
    // A phone's seed draws what is drawn for its player (an avatar never chosen).
    LoggedInPhone(const backend::testing::LiveBackend& server, const std::string& name, std::uint64_t seed = 5)
        : dir(server.baseUrl()), phone(dir.path, seed) {
        phone.start();
        phone.device.runFor(3.2);
        phone.type("LoginPanel/Username", name);
        phone.type("LoginPanel/Password", "secret" + name);
        EXPECT_TRUE(phone.tap("LoginPanel/Login"));
        EXPECT_TRUE(phone.settle());
        EXPECT_EQ(phone.device.activeScene(), APIManager::kMenuScene);
    }
    platform::SceneObject* at(const std::string& path) {
        return phone.device.findPath(std::string(scenes::MenuSceneBuilder::kRoot) + "/" + path);
    }
    bool tap(const std::string& path) {
        auto* o = at(path);
        if (!o) ADD_FAILURE() << "no object at " << path;
        return o && o->get<platform::Button>()->tap();
    }
    platform::Dialog& dialog() { return *at("Dialog")->get<platform::Dialog>(); }
    std::string text(const std::string& path) { return at(path)->get<platform::Text>()->text; }
    void key(const char* name) {
        phone.device.service<platform::Keyboard>().press(name);
        phone.device.step();
    }

    DataDir dir;
    Phone phone;
};

}  // namespace live_test
