/*
 * Builds the windows of online play out of scene objects, adds the component that runs each one,
 * and stores pointers to labels, pictures and buttons in that component's fields. Taps reach the
 * components through lambdas that hold references to them, so a component has to live as long as
 * the buttons that call it. build() makes the menu scene's screens first and then links them with
 * one another and with the table selection, while friendRequest() serves the game scene.
 * connectionWindows() works per device: it returns the windows already there or makes them on a
 * root that survives scene loads.
 */
#include "scenes/OnlineScreensBuilder.hpp"

#include <algorithm>
#include <string>

#include "match/GameManager.hpp"
#include "matchflow/PlayerInfoController.hpp"
#include "online/ConnectionWindows.hpp"
#include "online/FriendChallenge.hpp"
#include "online/FriendRequest.hpp"
#include "online/FriendsPanel.hpp"
#include "online/InvitationDialog.hpp"
#include "online/Matchmaker.hpp"
#include "online/MatchmakingScreen.hpp"
#include "online/OnlineManager.hpp"
#include "online/PrivateRoomDialog.hpp"
#include "platform/AudioSource.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/Dialog.hpp"
#include "platform/Image.hpp"
#include "platform/InputField.hpp"
#include "platform/Panel.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ScrollView.hpp"
#include "platform/Text.hpp"
#include "scenes/DialogBuilder.hpp"
#include "scenes/SceneParts.hpp"
#include "scenes/TextButton.hpp"
#include "shell/MenuScreen.hpp"
#include "shell/TableSelectionScreen.hpp"

namespace scenes {

namespace {

using P = SceneParts;
using platform::Vec2;

constexpr Vec2 kScreen{1080, 1920};
// Half the distance between two text buttons standing side by side: centred at -kSide and kSide
// they leave a gap of 40, whatever the button's width is.
constexpr float kSide = (TextButton::kSize.x + 40) / 2;
// Seat view 0 is in the middle, so a two-player search shows its one opponent centred.
constexpr float kSeatX[online::MatchmakingScreen::kSeats] = {0, -340, 340};
// A friend's row is 104 high, so this step leaves 16 between neighbours.
constexpr float kFriendRowStep = 120;

// A hidden window with a box of its own size, over a dimmed screen.
platform::SceneObject& window(platform::SceneObject& parent, const std::string& name, const std::string& title,
                              Vec2 size) {
    // The panel is returned, not its box, so callers place their parts in the panel's coordinates,
    // with the middle of the box at zero.
    auto& w = DialogBuilder::panel(parent, name);
    P::box(w, title, size);
    return w;
}

}  // namespace

// The screens are made before they are linked, as the links hold pointers to them. Matchmaking
// comes before the friend list because later children lie on top, and the list has to cover the
// matchmaking screen when it is opened from there.
OnlineScreens OnlineScreensBuilder::build(platform::SceneObject& root, shell::MenuScreen& menu,
                                          platform::Dialog& dialog) {
    OnlineScreens screens;
    screens.matchmaking = &buildMatchmaking(root);
    screens.friends = &buildFriends(root);
    screens.privateRoom = &buildPrivateRoom(root);
    screens.invitation = &buildInvitation(root);
    screens.privateRoom->dialog = &dialog;
    // The lambdas copy this pointer. The struct it comes from is a local that ends with this
    // method, so capturing the struct by reference would leave them dangling.
    auto* friends = screens.friends;
    screens.matchmaking->openFriends = [friends] { friends->open(); };
    // The private room's stake is the table chosen in the table selection.
    if (auto* tables = menu.tables) screens.privateRoom->tableChosen = [tables] { return tables->hasChosenTable(); };
    if (menu.tablesCanvas) {
        // This dialog's component sits on its own window, so its object is the very thing to show.
        // That does not hold for the invitation, whose component lives beside its window.
        auto* privateRoom = &screens.privateRoom->object();
        // Two low chips between the list and the row of buttons.
        P::button(
            *menu.tablesCanvas, "Private", "chip", {-200, -582}, {360, 76},
            [privateRoom] { privateRoom->setActive(true); }, "Private room", 34, P::kInk);
        P::button(
            *menu.tablesCanvas, "OpenFriends", "chip", {200, -582}, {360, 76}, [friends] { friends->open(); },
            "Friends", 34, P::kInk);
    }
    // The table selection is optional, like its canvas above. Without it neither the holder object
    // nor the challenge callbacks are made.
    if (menu.tables) wireChallenges(*menu.tables, *friends, root.addChild("FriendChallenge"), dialog);
    return screens;
}

// A friend challenged from the list is asked to the private room the next table played makes.
void OnlineScreensBuilder::wireChallenges(shell::TableSelectionScreen& tables, online::FriendsPanel& friends,
                                          platform::SceneObject& holder, platform::Dialog& dialog) {
    // A challenge takes two steps: the friend list hands the id and name to the table selection,
    // and startChallenge later makes the room and asks the friend. The component has a holder of
    // its own, so it does not depend on a window being shown.
    auto& challenge = holder.addComponent<online::FriendChallenge>();
    friends.onChallenge = [&tables](const std::string& id, const std::string& name) {
        tables.challengeFriend(id, name);
    };
    auto& device = holder.device();
    tables.startChallenge = [&device, &challenge, &dialog](const std::string& friendId) {
        // Opened ahead of the singleton lookups below, which are given no device themselves, and
        // held until the callback returns.
        platform::Device::Scope scope(device);
        // Asked before a room is made, so that an unreachable server leaves no room behind. The
        // player is told why and the callback ends.
        if (!online::OnlineManager::instance().realtimeReachable())
            return dialog.show("Not connected to the game server, so no friend can be challenged now.",
                               platform::Dialog::Tone::Error);
        // The friend is asked only once the room exists; a false result ends the challenge here.
        // The payout below is read after this call, not when the callback was set.
        if (!online::Matchmaker::of(device).CreatePrivateRoom()) return;
        // The friend's dialog shows the room's payout, as for an invitation from the list.
        challenge.begin(friendId, match::GameManager::Instance().payoutCoins.wholeCoins());
    };
}

// The component sits on the holder, which stays active, while what the player sees hangs under the
// hidden canvas. The screen can thus show or hide the whole picture through its canvas pointer
// without switching itself off.
online::MatchmakingScreen& OnlineScreensBuilder::buildMatchmaking(platform::SceneObject& root) {
    auto& holder = root.addChild("MatchmakingScreen");
    holder.transform().size = kScreen;
    auto& screen = holder.addComponent<online::MatchmakingScreen>();
    auto& canvas = holder.addChild("Canvas");
    canvas.transform().size = kScreen;
    canvas.addComponent<platform::Image>("background");
    // The canvas covers the whole menu, so a tap that misses its buttons must not reach the menu
    // beneath.
    DialogBuilder::blockTaps(canvas);
    canvas.setActive(false);
    screen.canvas = &canvas;
    screen.playerJoin = &canvas.addComponent<platform::AudioSource>("player_join");
    screen.playerLeft = &canvas.addComponent<platform::AudioSource>("player_left");

    P::label(canvas, "Title", {0, 760}, {900, 100}, "Finding your match", 60, P::kGold);
    // The avatar is a child of its frame and is placed relative to it: 200 inside 240 leaves a rim
    // of 20 on each side.
    auto& me = P::picture(canvas, "Me", "avatar_frame", {0, 500}, {240, 240});
    screen.ownPicture = P::picture(me, "Avatar", "", {0, 0}, {200, 200}).get<platform::Image>();
    screen.nameLabel = &P::label(canvas, "MyName", {0, 340}, {700, 70}, "", 44);
    P::label(canvas, "Versus", {0, 230}, {200, 80}, "VS", 56, P::kGold);
    // Seats are 300 wide and 340 apart, which leaves 40 between them. Seat 1 reaches from -490 to
    // -190, so 50 remain to the screen's left edge at -540. The order of kSeatX is the order of
    // the screen's seats array.
    for (int i = 0; i < online::MatchmakingScreen::kSeats; ++i) {
        auto& s = screen.seats[static_cast<std::size_t>(i)];
        auto& seat = canvas.addChild("Seat" + std::to_string(i));
        seat.transform().position = {kSeatX[i], -20};
        seat.transform().size = {300, 420};
        s.root = &seat;
        auto& frame = P::picture(seat, "Frame", "avatar_frame", {0, 60}, {220, 220});
        s.picture = P::picture(frame, "Avatar", "", {0, 0}, {184, 184}).get<platform::Image>();
        s.name = &P::label(seat, "Name", {0, -90}, {300, 60}, "", 34);
        // Where the name comes once somebody sits there.
        s.searching = &P::label(seat, "Searching", {0, -90}, {300, 60}, "Searching...", 32, P::kGold);
        // Each seat's button makes the same call without a seat number, so the screen is not told
        // which seat was tapped.
        s.invite = &P::button(
            seat, "Invite", "chip", {0, -170}, {240, 80}, [&screen] { screen.inviteFriend(); }, "Invite", 32, P::kInk);
    }
    screen.statusText = &P::label(canvas, "Status", {0, -300}, {940, 130}, "", 34);
    // Caption, code and share button hang under one object, so the screen can show or hide them
    // together through roomCodePanel.
    auto& code = canvas.addChild("RoomCode");
    code.transform().position = {0, -450};
    code.transform().size = {900, 160};
    screen.roomCodePanel = &code;
    P::label(code, "Caption", {-200, 30}, {400, 50}, "Room code", 32);
    screen.roomCodeText = &P::label(code, "Code", {-200, -30}, {400, 80}, "", 64, P::kGold);
    P::button(code, "Share", "button_share", {250, 0}, {120, 120}, [&screen] { screen.ShareCode(); });
    // Cancel stands in the middle of the row that Leave and Start share and overlaps both, so it
    // cannot be shown along with them. The screen keeps pointers to the three for switching
    // between the two sets.
    screen.cancelButton =
        &TextButton::add(canvas, "Cancel", "Cancel", {0, -700}, [&screen] { screen.cancelMatching(); });
    screen.leaveButton =
        &TextButton::add(canvas, "Leave", "Leave room", {-kSide, -700}, [&screen] { screen.CancelWaitingForPlayer(); });
    screen.startButton = TextButton::add(canvas, "Start", "Start", {kSide, -700}, [&screen] {
                             screen.StartGamePrivate();
                         }).get<platform::Button>();

    // Shown while the search's failure stands; the back key dismisses it as OK does.
    auto& failed = DialogBuilder::panel(canvas, "JoinFailed");
    failed.get<platform::Panel>()->onBack = [&screen] { screen.closeFailed(); };
    P::picture(failed, "Box", "dialog_panel", {0, 0}, {900, 620});
    screen.failedWindow = &failed;
    screen.failedText = &P::label(failed, "Message", {0, 90}, {780, 300}, "", 40);
    screen.closeButton = &TextButton::add(failed, "Close", "OK", {0, -200}, [&screen] { screen.closeFailed(); });
    // The game server was out of reach: the same search can be tried again from here.
    auto& retry = failed.addChild("Retry");
    // The holder lies at the window's middle, so its buttons are placed as if they were in the
    // window itself. They stand on the same line as OK; as one object they can be exchanged for
    // closeButton in a single step.
    retry.transform().size = {900, 620};
    screen.retryButtons = &retry;
    TextButton::add(retry, "TryAgain", "Try again", {-200, -200}, [&screen] { screen.retrySearch(); });
    TextButton::add(retry, "Cancel", "Cancel", {200, -200}, [&screen] { screen.closeFailed(); });
    return screen;
}

// The panel's rows are not built here: makeRow is handed over as the recipe for one row, to be
// called with the list as parent and a position.
online::FriendsPanel& OnlineScreensBuilder::buildFriends(platform::SceneObject& root) {
    constexpr Vec2 kSize = P::kPanelBox;
    // Five rows and a half in sight, the half telling that more lie below.
    constexpr float kListHeight = 5.5f * kFriendRowStep, kListTop = 470;
    auto& panel = window(root, "Friends", "Friends", kSize);
    auto& friends = panel.addComponent<online::FriendsPanel>();
    auto& view = panel.addChild("FriendList");
    // An object is placed by its middle. 5.5 rows of 120 make a height of 660, so with the top at
    // 470 the middle comes to 140.
    view.transform().position = {0, kListTop - kListHeight / 2};
    view.transform().size = {900, kListHeight};
    auto& list = view.addChild("List");
    // Puts row 0 half a step below the view's top edge, at 330 - 60 = 270. Further rows go down
    // from there: position 2 lies 240 below row 0.
    list.transform().position = {0, kListHeight / 2 - kFriendRowStep / 2};
    friends.list = &list;
    friends.listView = &view.addComponent<platform::ScrollView>();
    friends.listView->content = &list;
    friends.emptyNote = &P::label(panel, "Empty", {0, 250}, {760, 200}, "", 38);
    // Captures nothing, as it uses only constants and its arguments, so it can still be called
    // after this method has returned. Positions count from zero.
    friends.makeRow = [](platform::SceneObject& parent, int position) {
        online::FriendsPanel::Row row;
        auto& o = P::picture(parent, "Friend" + std::to_string(position), "settings_row",
                             {0, -kFriendRowStep * static_cast<float>(position)}, {860, 104});
        row.root = &o;
        row.name = &P::label(o, "Name", {-250, 0}, {340, 60}, "", 34);
        row.status = &P::label(o, "Status", {-25, 0}, {130, 50}, "", 26, P::kGold);
        // Invite and Remove do nothing as built. Their Button components go back in the row, where
        // the panel can give them the action for that friend.
        auto& invite = P::button(
            o, "Invite", "chip", {170, 0}, {210, 80}, [] {}, "Invite", 28, P::kInk);
        row.invite = invite.get<platform::Button>();
        // Relies on P::button naming its caption child "Label". The result is used unchecked, so a
        // rename there would compile and break only at run time.
        row.inviteCaption = invite.find("Label")->get<platform::Text>();
        row.remove = P::button(
                         o, "Remove", "chip", {355, 0}, {140, 80}, [] {}, "Remove", 26, P::kInk)
                         .get<platform::Button>();
        return row;
    };
    friends.ownIdText = &P::label(panel, "OwnId", {0, -170}, {860, 50}, "", 30, P::kGold);
    auto& field = P::inputField(panel, "FriendId", "Friend's player id", {-120, -300}, 560);
    // Leaves room for four characters more than an id has, so the limit alone does not ensure a
    // text of the right length.
    field.characterLimit = static_cast<int>(online::FriendsPanel::kPlayerIdLength) + 4;
    field.addSubmitListener([&friends] { friends.addById(); });
    friends.idField = &field;
    P::button(
        panel, "Add", "chip", {320, -300}, {200, 84}, [&friends] { friends.addById(); }, "Add", 32, P::kInk);
    friends.message = &P::label(panel, "Message", {0, -400}, {860, 80}, "", 30);
    P::closeButton(panel, {0, -kSize.y / 2 + 90});
    return friends;
}

online::PrivateRoomDialog& OnlineScreensBuilder::buildPrivateRoom(platform::SceneObject& root) {
    constexpr Vec2 kSize{900, 1000};
    auto& panel = window(root, "PrivateRoom", "Private room", kSize);
    auto& dialog = panel.addComponent<online::PrivateRoomDialog>();
    P::label(panel, "Hint", {0, 300}, {780, 120},
             "Make a room for the table you chose, or join a friend's room with its code.", 34);
    TextButton::add(panel, "Create", "Create room", {0, 170}, [&dialog] { dialog.CreateRoom(); });
    auto& field = P::inputField(panel, "Code", "Room code", {0, -20}, 420, platform::InputField::Content::Number);
    // The limit follows kCodeLength, but the hint below spells out 4 digits, so a change of the
    // length needs a change of that text too.
    field.characterLimit = online::PrivateRoomDialog::kCodeLength;
    field.addSubmitListener([&dialog] { dialog.JoinByRoomID(); });
    dialog.codeField = &field;
    // Keeps the label's object rather than its text, since the wording is fixed and only its being
    // shown can change.
    dialog.confirmationText =
        &P::label(panel, "CodeHint", {0, -100}, {700, 50}, "The code has 4 digits.", 28, P::kGold).object();
    dialog.joinButton =
        TextButton::add(panel, "Join", "Join", {0, -220}, [&dialog] { dialog.JoinByRoomID(); }).get<platform::Button>();
    P::closeButton(panel, {0, -kSize.y / 2 + 90});
    return dialog;
}

online::InvitationDialog& OnlineScreensBuilder::buildInvitation(platform::SceneObject& root) {
    constexpr Vec2 kSize{900, 700};
    auto& panel = window(root, "Invitation", "Invitation", kSize);
    // The dialog watches for invitations while its window is hidden, so it sits beside it.
    auto& holder = root.addChild("InvitationListener");
    auto& dialog = holder.addComponent<online::InvitationDialog>();
    dialog.window = &panel;
    dialog.text = &P::label(panel, "Text", {0, 130}, {780, 120}, "", 40);
    P::label(panel, "PayoutCaption", {-120, 0}, {300, 60}, "Payout", 36);
    dialog.payoutCoinsText = &P::label(panel, "Payout", {120, 0}, {200, 60}, "", 40, P::kGold);
    // Accept and Reject are the only buttons here; unlike the friend list and the private room,
    // this window gets no close button.
    TextButton::add(panel, "Accept", "Accept", {-kSide, -200}, [&dialog] { dialog.accept(); });
    TextButton::add(panel, "Reject", "Reject", {kSide, -200}, [&dialog] { dialog.reject(); });
    return dialog;
}

// One component on an active holder runs two hidden windows: the question with its two answers,
// and the notice that both are friends now. The information window reaches it through the
// callbacks set on info, so request must outlive their use.
online::FriendRequest& OnlineScreensBuilder::friendRequest(platform::SceneObject& root,
                                                           matchflow::PlayerInfoController& info) {
    constexpr Vec2 kSize{900, 620};
    auto& holder = root.addChild("FriendRequest");
    auto& request = holder.addComponent<online::FriendRequest>();
    info.onFriendAdded = [&request](const std::string& id) { request.friendAdded(id); };
    // Looks through the manager's list at each call instead of keeping a copy, so a friend added
    // later is found too. An empty list gives false.
    info.isFriend = [](const std::string& id) {
        const auto& friends = online::OnlineManager::instance().friends();
        return std::any_of(friends.begin(), friends.end(), [&](const auto& f) { return f.playerId == id; });
    };
    // Read once, so a seat's window knows who is a friend already.
    online::OnlineManager::instance().GetServiceFriends();
    auto& dialog = window(root, "FriendRequestDialog", "Friend request", kSize);
    request.window = &dialog;
    request.text = &P::label(dialog, "Text", {0, 60}, {780, 160}, "", 40);
    TextButton::add(dialog, "Accept", "Accept", {-kSide, -180}, [&request] { request.accept(); });
    TextButton::add(dialog, "Reject", "Reject", {kSide, -180}, [&request] { request.reject(); });
    auto& added = window(root, "FriendAdded", "Friends", kSize);
    request.addedText = &P::label(added, "Text", {0, 60}, {780, 160}, "You are friends now.", 40);
    P::closeButton(added, {0, -180});
    request.addedWindow = &added;
    return request;
}

online::ConnectionWindows& OnlineScreensBuilder::connectionWindows(platform::Device& device) {
    // Keeps the windows single: a second call, for instance from the next scene, gets the ones
    // that were kept.
    if (auto* found = online::ConnectionWindows::of(device)) return *found;
    online::ConnectionWindows* made = nullptr;
    // Captures the locals by reference, so it must have run by the time device.build returns; made
    // is dereferenced straight afterwards.
    const auto make = [&] {
        auto& root = device.createRoot(online::ConnectionWindows::kRoot);
        root.transform().size = kScreen;
        // Without this the root would go with the scene that happened to be loaded when the
        // windows were first asked for.
        device.keepAcrossLoads(root);
        auto& windows = root.addComponent<online::ConnectionWindows>();
        made = &windows;
        // The player chooses (retry, the menu, quit): the back key waits for his choice.
        auto& lost = DialogBuilder::panel(root, "ConnectionLost");
        lost.get<platform::Panel>()->closedByBack = false;
        P::picture(lost, "Box", "dialog_panel", {0, 0}, {900, 620});
        windows.lostWindow = &lost;
        windows.lostText = &P::label(lost, "Message", {0, 90}, {780, 300}, "", 38);
        // Retry and Menu share one place to the left of Quit, so only one of them can be shown at
        // a time; the component holds a pointer to each.
        windows.retryButton = &TextButton::add(lost, "Retry", "Retry", {-kSide, -200}, [&windows] { windows.retry(); });
        windows.menuButton =
            &TextButton::add(lost, "Menu", "Menu", {-kSide, -200}, [&windows] { windows.backToMenu(); });
        TextButton::add(lost, "Quit", "Quit", {kSide, -200}, [&windows] { windows.closeApp(); });
        // A plain picture, not a panel from DialogBuilder, so it does not start hidden and has to
        // be switched off below.
        auto& banner = P::picture(root, "Reconnecting", "info_panel", {0, 860}, {900, 110});
        P::label(banner, "Text", {0, 0}, {860, 80}, "Connection lost. Reconnecting...", 36);
        banner.setActive(false);
        windows.reconnectingWindow = &banner;
    };
    device.build(make);
    return *made;
}

}  // namespace scenes
