// Invitations that arrive while no dialog can show them (during a match) wait for the menu:
// none is lost but a sender's older one, they come one at a time, and the player's own
// stake changes only when he accepts one.
#include <gtest/gtest.h>

#include "match/GameManager.hpp"
#include "online/InvitationDialog.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Device.hpp"
#include "platform/SceneObject.hpp"

namespace {

using match::GameManager;
using online::OnlineManager;
using platform::Money;

std::string invitationFrom(const std::string& name, int payout, const std::string& room) {
    return std::string(OnlineManager::kInvitationTag) + ";" + name + ";" + std::to_string(payout) + ";" + room;
}

TEST(InvitationDialogTest, InvitationsThatWaitedComeOneAfterAnotherAndOnlyAnAcceptChangesTheStake) {
    platform::Device device;
    platform::Device::Scope scope(device);
    auto& online = OnlineManager::instance();
    auto& gm = GameManager::Instance();
    gm.payoutCoins = Money::coins(50);
    online.OnPrivateMessage("ann", invitationFrom("Ann", 18, "1111"));
    online.OnPrivateMessage("bob", invitationFrom("Bob", 36, "2222"));
    online.OnPrivateMessage("ann", invitationFrom("Ann", 90, "3333"));  // her newer one replaces the first
    EXPECT_EQ(gm.payoutCoins, Money::coins(50)) << "the player's own stake stays while invitations wait";

    online::InvitationDialog* dialog = nullptr;
    device.build([&] {
        auto& root = device.createRoot("Menu");
        dialog = &root.addComponent<online::InvitationDialog>();
        dialog->window = &root.addChild("Window");
        dialog->window->setActive(false);
    });
    device.step();
    EXPECT_EQ(dialog->roomName(), "2222");
    EXPECT_TRUE(dialog->window->activeSelf());
    device.step();
    EXPECT_EQ(dialog->roomName(), "2222") << "the one shown stays until it is answered";
    dialog->reject();
    device.step();
    EXPECT_EQ(dialog->roomName(), "3333");
    dialog->accept();
    EXPECT_EQ(gm.payoutCoins, Money::coins(90)) << "accepted, the room's payout stands until the room tells its own";
    device.step();
    EXPECT_FALSE(dialog->window->activeSelf()) << "nothing more waits";

    // Only the newest few wait.
    for (std::size_t i = 0; i <= OnlineManager::kMostInvitations; ++i)
        online.OnPrivateMessage("p" + std::to_string(i), invitationFrom("P", 10, std::to_string(4000 + i)));
    device.step();
    EXPECT_EQ(dialog->roomName(), "4001") << "the oldest went first";
}

}  // namespace
