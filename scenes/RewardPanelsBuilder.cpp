/*
 * Lays out the history, referral, daily reward and fortune wheel panels under one root object and
 * ties each to the screen component that runs it. Each builder gets its component from
 * WalletPanelsBuilder::moneyPanel, adds labels, fields and buttons to that component's object, and
 * stores pointers to them in the component's fields. From then on control runs from a tap, through
 * a small lambda, into the component, which writes to the stored widgets. Lists are filled later
 * through the makeRow functions set here, so no player data is read while building.
 */
#include "scenes/RewardPanelsBuilder.hpp"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/Button.hpp"
#include "platform/Dialog.hpp"
#include "platform/Image.hpp"
#include "platform/InputField.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ScrollView.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"
#include "scenes/DialogBuilder.hpp"
#include "scenes/SceneParts.hpp"
#include "scenes/TextButton.hpp"
#include "scenes/WalletPanelsBuilder.hpp"
#include "shell/DailyRewardScreen.hpp"
#include "shell/FortuneWheelScreen.hpp"
#include "shell/HistoryScreen.hpp"
#include "shell/MenuScreen.hpp"
#include "shell/ReferralPrompt.hpp"
#include "shell/ReferralScreen.hpp"

namespace scenes {

namespace {
using P = SceneParts;
using platform::Vec2;

// Positions are measured from the centre of the parent, with y growing upwards. A tall panel
// therefore reaches from 750 down to -750, and kBottom puts a button's centre at -650, 100 above
// the lower edge.
constexpr Vec2 kTall{980, 1500};
constexpr float kBottom = -kTall.y / 2 + 100;
// Half the distance between two buttons side by side: (380 + 40) / 2 = 210. Placed at -210 and 210
// they leave a gap of 40.
const float kSide = (TextButton::kSize.x + 40) / 2;

// A list that scrolls inside `parent`, its rows under the answered object.
platform::SceneObject& list(platform::SceneObject& parent, Vec2 at, Vec2 size, float rowStep,
                            platform::ScrollView** scroll = nullptr) {
    // The outer object is the window and the inner one holds the rows, so the ScrollView can move
    // all rows at once. Row 0 sits at the origin of the inner object, which is why that origin
    // lies half a step below the window's top: with a height of 940 and a step of 150 it is 470 -
    // 75 = 395.
    auto& view = parent.addChild("List");
    view.transform().position = at;
    view.transform().size = size;
    auto& rows = view.addChild("Rows");
    rows.transform().position = {0, size.y / 2 - rowStep / 2};
    auto& s = view.addComponent<platform::ScrollView>();
    s.content = &rows;
    // Only a caller that passes `scroll` gets the ScrollView back; with the default null the
    // component is still made and works on its own.
    if (scroll) *scroll = &s;
    return rows;
}
}  // namespace

// Each builder receives its own panel pointer of `screen`. The panels become children of `root` in
// this order, so a later one is drawn over an earlier one if both are showing.
void RewardPanelsBuilder::build(platform::SceneObject& root, shell::MenuScreen& screen, platform::Dialog& dialog) {
    buildHistory(root, screen, dialog);
    buildReferrals(root, screen, dialog);
    buildDailyReward(root, screen, dialog);
    buildWheel(root, screen, dialog);
}

// Three tabs share one list: a tab only tells the component which kind to open, and makeRow gets
// that kind again with each row.
void RewardPanelsBuilder::buildHistory(platform::SceneObject& root, shell::MenuScreen& screen,
                                       platform::Dialog& dialog) {
    auto& history = WalletPanelsBuilder::moneyPanel<shell::HistoryScreen>(root, "History", "History", kTall, screen,
                                                                          dialog, screen.historyPanel);
    auto& panel = history.object();
    const char* names[] = {"Credits", "Debits", "Withdrawals"};
    for (int t = 0; t < 3; ++t) {
        // The kinds are counted from 1 and the tabs from 0, so tab 0 (Credits) asks for kind 1 and
        // tab 2 for kind 3. The order of `names` has to follow the values of HistoryKind. `kind`
        // is captured by value because it ends with each turn of the loop.
        const auto kind = static_cast<backend::HistoryKind>(t + 1);
        history.tabs[t] =
            &P::chip(panel, std::string(names[t]) + "Tab", names[t], {-310 + 310.f * static_cast<float>(t), 500},
                     [&history, kind] { history.open(kind); });
    }
    // The step between rows is 10 more than a row's height of 140, which leaves the gap. Row 2,
    // for example, is placed at y = -300 under the list's inner object. The list and makeRow must
    // use the same step, or the first row is off its place.
    constexpr float kRow = 150;
    history.content = &list(panel, {0, -40}, {900, 940}, kRow, &history.scroll);
    history.makeRow = [](platform::SceneObject& parent, int index, const backend::HistoryRow& row,
                         backend::HistoryKind kind) {
        auto& o = P::picture(parent, "Row" + std::to_string(index), "settings_row",
                             {0, -kRow * static_cast<float>(index)}, {880, 140});
        P::label(o, "Description", {-120, 30}, {600, 50}, row.description, 30);
        P::label(o, "Date", {-120, -30}, {600, 44}, row.createdAt, 24);
        P::label(o, "Amount", {320, 30}, {200, 50}, row.amount, 36, P::kGold);
        // Only a debit that names a receiver shows "To" and the name; a debit without one, like
        // the other kinds, shows the transaction id after "#".
        const bool toSomeone = kind == backend::HistoryKind::Debits && !row.transferTo.empty();
        P::label(o, "Detail", {320, -30}, {200, 44}, toSomeone ? "To " + row.transferTo : "#" + row.txnId, 22);
    };
    history.errorLabel = &P::label(panel, "Error", {0, -530}, {860, 50}, "", 30, platform::Dialog::kErrorInk);
    history.infoPanel = &P::label(panel, "NoRecords", {0, 200}, {800, 100}, "No records yet.", 38).object();
    // The notice lies over the list's area, so it starts hidden, as does the More button below;
    // showing them is left to the history component.
    history.infoPanel->setActive(false);
    history.moreButton = &TextButton::add(panel, "More", "More", {-kSide, kBottom}, [&history] { history.more(); });
    history.moreButton->setActive(false);
    P::closeButton(panel, {kSide, kBottom});
}

// Builds three objects under `root`: the referral panel, the popup for its answers, and the prompt
// that asks for a friend's code. The prompt has its own component, which hands the typed code to
// the referral screen.
void RewardPanelsBuilder::buildReferrals(platform::SceneObject& root, shell::MenuScreen& screen,
                                         platform::Dialog& dialog) {
    auto& referral = WalletPanelsBuilder::moneyPanel<shell::ReferralScreen>(root, "Referrals", "Referrals", kTall,
                                                                            screen, dialog, screen.referralPanel);
    auto& panel = referral.object();
    P::label(panel, "OwnCaption", {0, 570}, {860, 50}, "Your code: friends who sign up with it bring you both a bonus",
             28);
    referral.ownCode = &P::label(panel, "OwnCode", {0, 500}, {860, 70}, "", 48, P::kGold);
    TextButton::add(panel, "Share", "Share", {0, 390}, [&screen] { screen.ShareLink(); });
    referral._referalCode = &P::inputField(panel, "Code", "A friend's code", {0, 230}, 760);
    referral.errorLabel = &P::label(panel, "Error", {0, 130}, {860, 50}, "", 30, platform::Dialog::kErrorInk);
    TextButton::add(panel, "Claim", "Claim", {0, 40}, [&referral] { referral.OnClaimPrize(); });
    P::label(panel, "FriendsCaption", {0, -70}, {860, 50}, "Friends who joined with your code", 32);
    constexpr float kRow = 90;
    referral.friendsContent = &list(panel, {0, -300}, {860, 380}, kRow);
    referral.makeRow = [](platform::SceneObject& parent, int index, const backend::ReferredFriend& joined) {
        auto& o = P::picture(parent, "Friend" + std::to_string(index), "settings_row",
                             {0, -kRow * static_cast<float>(index)}, {840, 80});
        P::label(o, "Name", {-150, 0}, {500, 60}, joined.fullname, 30, P::kInk);
        P::label(o, "Mobile", {260, 0}, {300, 60}, joined.mobile, 28, P::kInk);
    };
    referral.emptyNotice = &P::label(panel, "NoFriends", {0, -200}, {800, 60}, "No friends joined yet.", 32).object();
    referral.emptyNotice->setActive(false);
    // The popup is a separate child of `root` made after the panel, so it is drawn above it. The
    // screen holds both the popup and its text, to set the message and show it.
    auto& popup = DialogBuilder::panel(root, "ReferralAnswer");
    P::picture(popup, "Box", "dialog_panel", {}, {900, 400});
    referral.popupText = &P::label(popup, "Message", {0, 0}, {800, 200}, "", 40);
    referral.popupPanel = &popup;
    P::closeButton(panel, {0, kBottom});

    auto& prompt = DialogBuilder::panel(root, "ReferralPrompt");
    P::picture(prompt, "Box", "dialog_panel", {}, {900, 700});
    P::label(prompt, "Message", {0, 220}, {800, 120}, "Did a friend invite you? Type the code he shared.", 38);
    auto& asking = prompt.addComponent<shell::ReferralPrompt>();
    // The prompt's component is given the very object it sits on, so that it can hide itself, and
    // the "Have a code?" button opens the prompt through the same pointer.
    asking.ReferralScreen = &prompt;
    asking.Code = &P::inputField(prompt, "Code", "Friend's code", {0, 60}, 600);
    asking.AlertObj =
        &P::label(prompt, "Alert", {0, -50}, {800, 50}, "Type the code first.", 30, platform::Dialog::kErrorInk)
             .object();
    asking.AlertObj->setActive(false);
    // The prompt knows nothing of the referral screen but this function. The reference stays good
    // after the builder returns because it names the component on the panel, not a local object.
    asking.claim = [&referral](const std::string& code) { referral.offer(code); };
    TextButton::add(prompt, "Enter", "Enter", {-kSide, -220}, [&asking] { asking.EnterCode(); });
    TextButton::add(prompt, "NotInterested", "No code", {kSide, -220}, [&asking] { asking.NotInterested(); });
    screen.referralPrompt = &asking;
    // Added to the referral panel last because its action needs `asking`, which exists only once
    // the prompt is built.
    TextButton::add(panel, "HaveCode", "Have a code?", {0, -520},
                    [&asking] { platform::show(asking.ReferralScreen, true); });
}

void RewardPanelsBuilder::buildDailyReward(platform::SceneObject& root, shell::MenuScreen& screen,
                                           platform::Dialog& dialog) {
    constexpr Vec2 kSize{980, 1200};
    auto& daily = WalletPanelsBuilder::moneyPanel<shell::DailyRewardScreen>(root, "DailyReward", "Daily reward", kSize,
                                                                            screen, dialog, screen.dailyRewardPanel);
    auto& panel = daily.object();
    // The days before the last fill a grid of three columns, and the last one gets a wide box of
    // its own below. Day 4 is column 1, row 1, so it lies at {0, 80}. The layout has room for two
    // rows above the wide box: a third would be centred at -170 and run into the last day's box at
    // -230.
    for (int i = 0; i < shell::DailyRewardScreen::kDays; ++i) {
        const bool last = i == shell::DailyRewardScreen::kDays - 1;
        const Vec2 at = last ? Vec2{0, -230}
                             : Vec2{-300 + 300.f * static_cast<float>(i % 3), 330 - 250.f * static_cast<float>(i / 3)};
        auto& o = P::picture(panel, "Day" + std::to_string(i), "chip", at, {last ? 560.f : 260.f, 220});
        // The slot in RewardObjs has the same index as the box, so the screen can set picture,
        // label, amount and mark by day number alone. The texts are left empty here for it to
        // fill.
        auto& day = daily.RewardObjs[i];
        day.picture = o.get<platform::Image>();
        day.label = &P::label(o, "Day", {0, 60}, {240, 50}, "", 32, P::kInk);
        P::picture(o, "Coin", "coin", {-60, -10}, {60, 60});
        day.amount = &P::label(o, "Amount", {30, -10}, {160, 50}, "", 34, P::kInk);
        day.claimedMark =
            &P::label(o, "Claimed", {0, -75}, {240, 40}, "Collected", 26, {0.1f, 0.55f, 0.2f, 1}).object();
        day.claimedMark->setActive(false);
    }
    daily.status = &P::label(panel, "Status", {0, -380}, {880, 60}, "", 32, P::kGold);
    daily.RewardButton = TextButton::add(panel, "Claim", "Claim", {-kSide, -kSize.y / 2 + 100}, [&daily] {
                             daily.claim();
                         }).get<platform::Button>();
    P::closeButton(panel, {kSide, -kSize.y / 2 + 100});
}

void RewardPanelsBuilder::buildWheel(platform::SceneObject& root, shell::MenuScreen& screen, platform::Dialog& dialog) {
    auto& wheel = WalletPanelsBuilder::moneyPanel<shell::FortuneWheelScreen>(root, "Wheel", "Fortune wheel", kTall,
                                                                             screen, dialog, screen.wheelPanel);
    auto& panel = wheel.object();
    // The sector labels are children of the circle, so turning that one object carries them along.
    // The pointer and the texts belong to the panel and stay still.
    auto& circle = P::picture(panel, "Circle", "wheel", {0, 100}, {760, 760});
    wheel.Circle = &circle;
    // Eight places turning with the wheel; sector i lies i + 1 places clockwise from the top, where
    // a turn of its angle brings it under the pointer.
    constexpr int kPlaces = 8;
    for (int i = 0; i < kPlaces; ++i) {
        // Angles run counter-clockwise from the right, so the top is a quarter turn and each place
        // takes off an eighth. Sector 0 gets 90 - 45 = 45 degrees and lies near {177, 177}; sector
        // 7 gets -270 degrees, which is the top again.
        const float a =
            std::numbers::pi_v<float> / 2 - 2 * std::numbers::pi_v<float> * static_cast<float>(i + 1) / kPlaces;
        auto& label = P::label(circle, "Sector" + std::to_string(i), {250 * std::cos(a), 250 * std::sin(a)}, {160, 60},
                               "", 36, P::kInk);
        // Rotation is in degrees, unlike the radians above. Sector 0 is tilted by -45, so its text
        // stands upright once the wheel has turned by 45 and brought it to the top.
        label.object().transform().rotation = -360.f * static_cast<float>(i + 1) / kPlaces;
        // The labels are pushed in sector order, so an index in sectorLabels is the sector's
        // number.
        wheel.sectorLabels.push_back(&label);
    }
    // Its lower end is at 450 and the wheel's upper edge at 480, so it overlaps the rim by 30.
    // Being added after the circle, it is drawn over it.
    P::picture(panel, "Pointer", "wheel_pointer", {0, 500}, {80, 100});
    wheel.NextFreeTurnTimerText = &P::label(panel, "Timer", {0, -345}, {800, 60}, "", 40);
    wheel.status = &P::label(panel, "Status", {0, -415}, {880, 60}, "", 34, P::kGold);
    wheel.DeltaCoinsText = &P::label(panel, "Delta", {0, -500}, {300, 90}, "", 64, P::kGold);
    wheel.FreeTurnButton = TextButton::add(panel, "Spin", "Free spin", {-kSide, kBottom}, [&wheel] {
                               wheel.TurnWheelForFree();
                           }).get<platform::Button>();
    P::closeButton(panel, {kSide, kBottom});
}

}  // namespace scenes
