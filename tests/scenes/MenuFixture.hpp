#pragma once
// The menu scene on a test phone, its tables filled by the test: taps by path, the dialog,
// keys and a won match.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "backend/APIManager.hpp"
#include "match/CoinLedger.hpp"
#include "match/GameManager.hpp"
#include "match/StaticStrings.hpp"
#include "matchflow/GameGUIController.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/Dialog.hpp"
#include "platform/Keyboard.hpp"
#include "platform/Preferences.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "scenes/GameSceneBuilder.hpp"
#include "scenes/MenuSceneBuilder.hpp"

namespace menu_test {

using match::Betting;
using match::BettingType;

inline platform::Money coins(std::int64_t whole) { return platform::Money::coins(whole); }

struct Menu {
    platform::Device device{platform::Device::Options{"phone", 3, {}}};

    // `beforeMenu` installs the services the menu's components must find when they are made.
    explicit Menu(const std::string& userID = "ABC123", platform::Money coins = platform::Money::coins(100),
                  const std::function<void(platform::Device&)>& beforeMenu = {}) {
        scenes::GameSceneBuilder::registerScenes(device);
        if (beforeMenu) beforeMenu(device);
        auto& gm = game();
        gm.userID = userID;
        gm.nameMy = "Asha";
        gm.coinsCount = coins;
        open();
    }
    void open() {
        device.loadScene(scenes::MenuSceneBuilder::kName);
        fillTables();
    }
    void fillTables() {
        device.step();
        // The menu asks for the tables; nothing answers on port 1, and the lists are then the test's.
        api().settings.set("account_url", "http://127.0.0.1:1");
        device.runUntil([&] { return api().requestsInFlight() == 0; }, 30);
        api().twoPlayerBetting = {
            {"1", Betting(BettingType::TwoPlayer, coins(10), coins(18)), "", "", ""},
            {"2", Betting(BettingType::TwoPlayer, coins(250), coins(450)), "", "", ""},
            {"3", Betting(BettingType::TwoPlayer, coins(5), coins(9)), "2001-01-01", "10:00", "11:00"}};
        api().fourPlayerBetting = {{"7", Betting(BettingType::FourPlayer, coins(10), coins(36)), "", "", ""}};
        device.step();
    }
    match::GameManager& game() {
        platform::Device::Scope scope(device);
        return match::GameManager::Instance();
    }
    // The game scene's running match (the test has played into it).
    matchflow::GameGUIController& match() { return *device.findComponent<matchflow::GameGUIController>(true); }
    backend::APIManager& api() { return *device.findComponent<backend::APIManager>(true); }
    platform::SceneObject* at(const std::string& path) {
        return device.findPath(std::string(scenes::MenuSceneBuilder::kRoot) + "/" + path);
    }
    bool tap(const std::string& path) {
        auto* o = at(path);
        if (!o) ADD_FAILURE() << "no object at " << path;
        return o && o->get<platform::Button>()->tap();
    }
    std::string text(const std::string& path) { return at(path)->get<platform::Text>()->text; }
    platform::Dialog& dialog() { return *at("Dialog")->get<platform::Dialog>(); }
    void key(const char* name) {
        device.service<platform::Keyboard>().press(name);
        device.step();
    }
    void openTables() {
        ASSERT_TRUE(tap("Menu/PlayOnline"));
        device.runFor(0.6);
    }
    match::CoinLedger& ledger() { return device.service<match::CoinLedger>(); }
    int finishing() { return device.preferences().getInt(match::StaticStrings::FinishingKey, -1); }
    // In the game scene: the local player brings his last pawn home first.
    void winMatch() {
        device.step();
        device.step();
        auto* gui = device.findComponent<matchflow::GameGUIController>();
        ASSERT_NE(gui, nullptr) << "the game scene is on";
        platform::Device::Scope scope(device);
        gui->SetFinishGame(game().localPlayerId, true);
        gui->LeaveGame(true);
    }
};

}  // namespace menu_test
