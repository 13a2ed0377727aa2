#pragma once
// A phone with the login screen's APIManager on a root object, talking to one base URL for
// every server, with every panel, label and input of the login screen attached.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>

#include "backend/APIManager.hpp"
#include "backend/AccountFields.hpp"
#include "backend/LoginWidgets.hpp"
#include "match/GameManager.hpp"
#include "platform/Device.hpp"
#include "platform/InputField.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "platform/web/WebClient.hpp"

namespace backend::testing {

// Today is fixed at 2026-12-23 for the age check.
class ClientDevice {
public:
    explicit ClientDevice(const std::string& baseUrl, platform::Device::Options options = {})
        : device(std::move(options)) {
        device.build([&] {
            auto& root = device.createRoot("Login");
            api = &root.addComponent<backend::APIManager>();
            for (auto panel : kPanels) {
                widgets.*panel = &root.addChild("Panel");
                (widgets.*panel)->setActive(false);
            }
            for (auto text : kTexts) widgets.*text = &root.addChild("Text").addComponent<platform::Text>();
            for (auto input : kInputs) widgets.*input = &root.addChild("Input").addComponent<platform::InputField>();
            api->onlineSplashCanvas = &root.addChild("OnlineSplash");
            api->onlineSplashCanvas->setActive(false);
        });
        for (const char* key : {"account_url", "plans_url"}) EXPECT_TRUE(api->settings.set(key, baseUrl)) << key;
        api->attach(widgets);
        api->today = [] {
            return std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{23}};
        };
        // Frames step in virtual time, far faster than a socket answers: let each poll wait a little.
        platform::WebClient::of(device).setFrameWait(std::chrono::milliseconds(5));
    }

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

    platform::Device device;
    backend::APIManager* api = nullptr;
    backend::LoginWidgets widgets;

private:
    using W = backend::LoginWidgets;
    static constexpr platform::SceneObject* W::*kPanels[] = {
        &W::LoginPanel,          &W::SignupPanel, &W::successPanel, &W::choosePanel, &W::forgetPasswordPanel,
        &W::changePasswordPanel, &W::error,       &W::loadinPanel,  &W::LoadingPage, &W::splashCanvas};
    static constexpr platform::Text* W::*kTexts[] = {&W::loginerror, &W::errorMsg, &W::ferrorText, &W::cerrorText,
                                                     &W::disText};
    static constexpr platform::InputField* W::*kInputs[] = {&W::emailId,
                                                            &W::password,
                                                            &W::name,
                                                            &W::SignUppassword,
                                                            &W::confirmPassword,
                                                            &W::date,
                                                            &W::month,
                                                            &W::year,
                                                            &W::mobileNumber,
                                                            &W::emailIdR,
                                                            &W::forgotPasswordEmail,
                                                            &W::changeForgetPasswordEmail,
                                                            &W::otp,
                                                            &W::changedPassword,
                                                            &W::changedPasswordAgain};
};

}  // namespace backend::testing
