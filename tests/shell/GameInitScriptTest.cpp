// The game scene's start-up announces itself to the room only from the room's owner.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "match/GameManager.hpp"
#include "platform/Device.hpp"
#include "platform/SceneObject.hpp"
#include "platform/realtime/RealtimeClient.hpp"
#include "shell/GameInitScript.hpp"

namespace {

// Stands in for the realtime client and keeps the codes sent. It is always in a room, so the owner
// flag is the only thing that varies.
class RecordingRoom : public platform::RealtimeClient {
public:
    std::vector<int> sentCodes;
    bool inRoom() const override { return true; }

protected:
    void sendEvent(int code, const platform::EventContent& content, platform::Audience) override {
        // The announcement carries no content, its code alone is the message.
        EXPECT_TRUE(std::holds_alternative<std::monostate>(content));
        sentCodes.push_back(code);
    }
};

TEST(GameInitScriptTest, OnlyTheRoomsOwnerAnnouncesTheStart) {
    for (const bool owner : {true, false}) {
        platform::Device device;
        auto& room = device.installService<platform::RealtimeClient>(std::make_unique<RecordingRoom>());
        {
            platform::Device::Scope scope(device);
            // Set before the scene is built, because the start-up acts on it.
            match::GameManager::Instance().roomOwner = owner;
        }
        device.build([&] { device.createRoot("GameScene").addComponent<shell::GameInitScript>(); });
        // The owner sends code 198 exactly once and anyone else sends nothing.
        EXPECT_EQ(static_cast<RecordingRoom&>(room).sentCodes, owner ? std::vector<int>{198} : std::vector<int>{})
            << "owner " << owner;
    }
}

}  // namespace
