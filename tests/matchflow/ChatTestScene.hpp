/*
 * Gives each chat test a fresh device whose room only stores the events sent to it. The
 * constructor installs that room first and then builds the shared container that holds the emoji
 * names. Derived fixtures add their own objects in a later device.build, and tests read room->sent
 * to see what would have gone out.
 */
#pragma once
// A headless phone with the shared game variables (72 emoji images "emoji_0".."emoji_71"),
// a recording game backend and a room that records what it sends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "match/GameBackend.hpp"
#include "match/GameManager.hpp"
#include "matchflow/StaticGameVariablesController.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/realtime/RealtimeClient.hpp"

namespace chattest {

class RecordingRoom : public platform::RealtimeClient {
public:
    struct Sent {
        int code;
        platform::EventContent content;
    };
    std::vector<Sent> sent;
    // Joined at all times, so a test of offline play sets GameManager::offlineMode instead.
    bool inRoom() const override { return true; }

protected:
    void sendEvent(int code, const platform::EventContent& content, platform::Audience) override {
        sent.push_back({code, content});
    }
};

class ChatTestScene : public ::testing::Test {
protected:
    ChatTestScene() {
        platform::Log::setConsole(false);
        auto recording = std::make_unique<RecordingRoom>();
        // Taken before the move below empties the pointer; the device owns the room from then on.
        room = recording.get();
        device.installService<platform::RealtimeClient>(std::move(recording));
        device.build([&] {
            auto& shared = device.createRoot("StaticGameVariablesContainer")
                               .addComponent<matchflow::StaticGameVariablesController>();
            for (int i = 0; i < 72; ++i) shared.emoji.push_back("emoji_" + std::to_string(i));
        });
    }
    ~ChatTestScene() override { platform::Log::setConsole(true); }

    match::GameManager& gm() { return match::GameManager::Instance(); }
    match::GameBackend& backend() { return device.service<match::GameBackend>(); }
    // Replaces the whole player data. Call it before the window's first frame, which reads the
    // packs.
    void ownPacks(std::string chats, std::string emoji) {
        gm().myPlayerData = match::MyPlayerData(match::MyPlayerData::Map{{"Chats", chats}, {"Emoji", emoji}});
    }

    platform::Device device;
    RecordingRoom* room = nullptr;
};

}  // namespace chattest
