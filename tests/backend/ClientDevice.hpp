#pragma once
// A phone with the login screen's APIManager on a root object, talking to one base URL for
// every server; what the account flows ask the login screen to show is kept in `shown`.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "backend/APIManager.hpp"
#include "backend/AccountFields.hpp"
#include "backend/LoginStep.hpp"
#include "match/GameManager.hpp"
#include "platform/Device.hpp"
#include "platform/SceneObject.hpp"
#include "platform/web/WebClient.hpp"

namespace backend::testing {

// The login screen as the flows see it: the steps they reported, and what those leave in sight.
struct ShownSteps final : backend::LoginView {
    using Place = backend::LoginStep::Place;
    void showStep(const backend::LoginStep& step) override {
        ++steps;
        if (step.clearMessages) messages.clear();
        if (step.message) messages[step.message->place] = *step.message;
        if (step.loading) loading = *step.loading;
        if (step.form) form = *step.form;
    }
    std::string message(Place place) const {
        const auto found = messages.find(place);
        return found == messages.end() ? std::string() : found->second.text;
    }
    std::optional<backend::LoginStep::Tone> tone(Place place) const {
        const auto found = messages.find(place);
        return found == messages.end() ? std::nullopt : std::optional(found->second.tone);
    }
    int steps = 0;
    std::map<Place, backend::LoginStep::Message> messages;
    bool loading = false;
    std::optional<backend::LoginStep::Form> form;
};

// Today is fixed at 2026-12-23 for the age check.
class ClientDevice {
public:
    explicit ClientDevice(const std::string& baseUrl, platform::Device::Options options = {})
        : device(std::move(options)) {
        device.build([&] {
            auto& root = device.createRoot("Login");
            api = &root.addComponent<backend::APIManager>();
            api->onlineSplashCanvas = &root.addChild("OnlineSplash");
            api->onlineSplashCanvas->setActive(false);
        });
        for (const char* key : {"account_url", "plans_url"}) EXPECT_TRUE(api->settings.set(key, baseUrl)) << key;
        api->attach(shown);
        api->today = [] {
            return std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{23}};
        };
        // Frames step in virtual time, far faster than a socket answers: let each poll wait a little.
        platform::WebClient::of(device).setFrameWait(std::chrono::milliseconds(5));
    }
    ClientDevice(const ClientDevice&) = delete;
    ClientDevice& operator=(const ClientDevice&) = delete;
    // Steps frames until every request has been answered and read.
    bool settle() {
        return device.runUntil([&] { return api->requestsInFlight() == 0; }, 60.0);
    }
    // Also a winning or refund claim that keeps asking while no result is recorded, until it gives up.
    bool settleClaim() {
        return device.runUntil([&] { return api->requestsInFlight() == 0; },
                               backend::APIManager::kResultClaimPatienceSeconds + 120.0, 1.0);
    }
    match::GameManager& game() {
        platform::Device::Scope scope(device);
        return match::GameManager::Instance();
    }
    backend::AccountFields& account() { return device.service<backend::AccountFields>(); }
    platform::Preferences& preferences() { return device.preferences(); }

    void signUp(const std::string& name) {
        api->OnRegisterBtnClick({name, "secret" + name, name + " Full", "1", "2", "1990", "555", name + "@mail.test"});
        ASSERT_TRUE(settle());
    }
    void logIn(const std::string& name) {
        api->OnLoginBtnClick(name, "secret" + name);
        ASSERT_TRUE(settle());
    }

    ShownSteps shown;  // made before the device, so that it outlasts the APIManager
    platform::Device device;
    backend::APIManager* api = nullptr;
};

}  // namespace backend::testing
