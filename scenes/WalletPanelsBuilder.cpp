/*
 * Builds the panels that move coins in and out of the wallet: deposits, withdrawals, gifts to
 * another player, and a contact form. WalletPanelsBuilder::build makes the shared pieces first, a
 * BalanceRefresh and one page panel, then a panel for each job, whose widgets are handed to a
 * screen component by pointer. Taps run through lambdas into those components, and notices made
 * beside the panels show the outcome. The order of the calls matters, since later builders use
 * pointers, or find objects by name, that earlier ones have put in place.
 */
#include "scenes/WalletPanelsBuilder.hpp"

#include <string>

#include "backend/APIManager.hpp"
#include "backend/BackendSettings.hpp"
#include "backend/RequestSender.hpp"
#include "platform/Button.hpp"
#include "platform/Dialog.hpp"
#include "platform/Image.hpp"
#include "platform/InputField.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ScrollView.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"
#include "platform/web/PageViewer.hpp"
#include "scenes/DialogBuilder.hpp"
#include "scenes/SceneParts.hpp"
#include "scenes/TextButton.hpp"
#include "shell/BalanceRefresh.hpp"
#include "shell/ContactForm.hpp"
#include "shell/MenuScreen.hpp"
#include "shell/OlderDepositScreen.hpp"
#include "shell/PagePanel.hpp"
#include "shell/RedeemScreen.hpp"
#include "shell/TransferScreen.hpp"
#include "shell/UserSearch.hpp"
#include "shell/WalletPanel.hpp"
#include "shell/WithdrawalPanel.hpp"

namespace scenes {

namespace {
using P = SceneParts;
using platform::Vec2;
using Content = platform::InputField::Content;

// Sizes and places are counted from the panel's centre: the tall panel ends at -750 and kBottom is
// -650. RewardPanelsBuilder.cpp has its own constants with the same values, so a change here does
// not reach the panels there.
constexpr Vec2 kTall{980, 1500};
constexpr float kFieldWidth = 760;
constexpr float kBottom = -kTall.y / 2 + 100;
// Two buttons 380 wide, centred at -210 and 210, stand 40 apart.
const float kSide = (TextButton::kSize.x + 40) / 2;

// The label is made empty and keeps its place in the layout; the component that receives the
// pointer writes the message into it.
platform::Text& errorLabel(platform::SceneObject& parent, Vec2 at) {
    return P::label(parent, "Error", at, {860, 60}, "", 32, platform::Dialog::kErrorInk);
}

// A button of a panel that opens another.
void opens(platform::SceneObject& parent, const char* name, const char* caption, Vec2 at,
           platform::SceneObject* const* target) {
    // `target` is the address of the menu's pointer, not the panel itself, and is read only at the
    // tap. The wallet's buttons are made before the panels they open, so a copy of the pointer
    // taken now could still be empty. The menu screen must outlive the button.
    TextButton::add(parent, name, caption, at, [target] { platform::show(*target, true); });
}
}  // namespace

// Gives a component what money screens share. The pointers are copied as they are at this moment,
// so the menu's `api` and `balanceRefresh` must be set before; setting them later would not reach
// `s`. Each call also makes a loading overlay in `panel`.
void WalletPanelsBuilder::wire(shell::MoneyScreen& s, shell::MenuScreen& screen, platform::Dialog& dialog,
                               platform::SceneObject& panel) {
    s.api = screen.api;
    s.dialog = &dialog;
    s.balance = screen.balanceRefresh;
    s.loadingPanel = &DialogBuilder::loadingOverlay(panel, "Loading");
}

platform::SceneObject& WalletPanelsBuilder::boxedPanel(platform::SceneObject& root, const char* name, const char* title,
                                                       platform::Vec2 size) {
    // The box goes in before anything else, so that whatever the caller adds to the panel is drawn
    // on top of it.
    auto& panel = DialogBuilder::panel(root, name);
    P::box(panel, title, size);
    return panel;
}

// A small box with one text and a Close button. Builders that change the text later look it up by
// the name "Message", so that name must stay as it is.
platform::SceneObject& WalletPanelsBuilder::notice(platform::SceneObject& root, const char* name, const char* text) {
    auto& panel = DialogBuilder::panel(root, name);
    P::picture(panel, "Box", "dialog_panel", {}, {900, 620});
    P::label(panel, "Message", {0, 90}, {780, 300}, text, 40);
    P::closeButton(panel, {0, -200});
    return panel;
}

// Builds the shared objects, then the panels. `page` has to exist before the wallet and the older
// deposit, which both keep a pointer to it, and buildRedeem has to run before buildWithdrawal,
// which looks up a notice made there.
void WalletPanelsBuilder::build(platform::SceneObject& root, shell::MenuScreen& screen, platform::Dialog& dialog) {
    auto& logic = root.addChild("WalletLogic");
    auto& refresh = logic.addComponent<shell::BalanceRefresh>();
    refresh.api = screen.api;
    // Set before any panel is built, because wire copies this pointer into the component it is
    // given.
    screen.balanceRefresh = &refresh;
    auto& page = buildPagePanel(root, screen.api);
    buildWallet(root, screen, dialog, page);
    buildOlderDeposit(root, screen, dialog, page);
    buildRedeem(root, screen, dialog);
    buildWithdrawal(root, screen, dialog);
    buildTransfer(root, screen, dialog);
    buildContact(root, screen, dialog);
    // The page lies over the panels that open it.
    page.object().setAsLastSibling();
}

// Builds the one panel that shows a web page as rows of labels and buttons. The viewer sends the
// requests, and PagePanel gets the widgets and the function that makes a row from a block of the
// page.
shell::PagePanel& WalletPanelsBuilder::buildPagePanel(platform::SceneObject& root, backend::APIManager* api) {
    auto& panel = DialogBuilder::panel(root, "PaymentPage");
    P::box(panel, "Payment", kTall);
    auto& viewer = panel.addComponent<platform::PageViewer>();
    // Pages go as every request of the game goes: with the session for its own servers.
    viewer.send = [&viewer, api](const std::shared_ptr<platform::WebRequest>& request) {
        // Without an APIManager the settings are taken from the viewer's device, so pages can
        // still be sent for. Both are looked up at each request, not when the panel is built.
        const auto& settings = api ? api->settings : backend::BackendSettings::of(viewer.device());
        backend::RequestSender::send(viewer.device(), settings, request);
    };
    auto& page = panel.addComponent<shell::PagePanel>();
    page.viewer = &viewer;
    page.title = &P::label(panel, "PageTitle", {0, 560}, {860, 70}, "", 42, P::kGold);
    page.status = &P::label(panel, "Status", {0, 0}, {860, 120}, "", 36);
    page.address = &P::label(panel, "Address", {0, -560}, {900, 50}, "", 22);
    constexpr Vec2 kView{880, 960};
    auto& view = panel.addChild("PageView");
    view.transform().position = {0, 0};
    view.transform().size = kView;
    auto& content = view.addChild("Rows");
    // Half the view's height less half a row step, so that a row at y = 0 lies wholly inside the
    // top of the view.
    content.transform().position = {0, kView.y / 2 - shell::PagePanel::kRowStep / 2};
    page.content = &content;
    page.scroll = &view.addComponent<platform::ScrollView>();
    page.scroll->content = &content;
    // Answers one row for a page block at the height the caller has worked out; the index serves
    // only for the name.
    page.makeRow = [](platform::SceneObject& parent, int index, float y, const platform::PageBlock& block,
                      std::function<void()> action) -> platform::SceneObject& {
        const auto name = "Row" + std::to_string(index);
        using Kind = platform::PageBlock::Kind;
        // Links and buttons are the blocks that react to a tap: a button becomes a green tile with
        // white text, a link a white chip with dark text. For other kinds `action` is dropped and
        // the block is a plain label, larger and gold for a heading.
        if (block.kind == Kind::Link || block.kind == Kind::Button) {
            auto& b = P::button(parent, name, block.kind == Kind::Button ? "tile_green" : "chip", {0, y}, {600, 100},
                                std::move(action), block.text, 38, block.kind == Kind::Button ? P::kWhite : P::kInk);
            return b;
        }
        return P::label(parent, name, {0, y}, {840, 110}, block.text, block.kind == Kind::Heading ? 44 : 34,
                        block.kind == Kind::Heading ? P::kGold : P::kWhite)
            .object();
    };
    // Calls the page's own close instead of using closeButton, which would hide the panel without
    // telling PagePanel.
    TextButton::add(panel, "Close", "Close", {0, kBottom}, [&page] { page.close(); });
    return page;
}

// The wallet is also the way to the other money panels. It shows the balances, takes an amount to
// add, and hands the payment to the shared page through moneyView.
void WalletPanelsBuilder::buildWallet(platform::SceneObject& root, shell::MenuScreen& screen, platform::Dialog& dialog,
                                      shell::PagePanel& page) {
    auto& wallet = moneyPanel<shell::WalletPanel>(root, "Wallet", "Wallet", kTall, screen, dialog, screen.walletPanel);
    auto& panel = wallet.object();
    wallet.moneyView = &page;
    wallet.total = &P::label(panel, "Total", {0, 560}, {860, 60}, "", 44, P::kGold);
    wallet.deposited = &P::label(panel, "Deposited", {0, 490}, {860, 50}, "", 34);
    wallet.winnings = &P::label(panel, "Winnings", {0, 435}, {860, 50}, "", 34);
    wallet.bonus = &P::label(panel, "Bonus", {0, 380}, {860, 50}, "", 34);
    wallet.amount = &P::inputField(panel, "Amount", "Coins to add", {0, 230}, kFieldWidth, Content::Number);
    wallet.errorLabel = &errorLabel(panel, {0, 120});
    TextButton::add(panel, "Pay", "Add money", {0, 30}, [&wallet] { wallet.OnRequestCoinsClick(); });
    // The buttons below stand in two columns, 150 apart in height. Those made with `opens` only
    // show a panel, while History goes through the menu screen, which has its own function for
    // opening it.
    opens(panel, "Redeem", "Withdraw", {-kSide, -130}, &screen.redeemPanel);
    opens(panel, "Transfer", "Give coins", {kSide, -130}, &screen.transferPanel);
    TextButton::add(panel, "History", "History", {-kSide, -280}, [&screen] { screen.OpenPaymentHistory(); });
    opens(panel, "Contact", "Contact us", {kSide, -280}, &screen.contactPanel);
    opens(panel, "OtherDeposit", "Other deposit", {-kSide, -430}, &screen.olderDepositPanel);
    opens(panel, "QuickWithdraw", "Quick withdraw", {kSide, -430}, &screen.withdrawalPanel);
    P::closeButton(panel, {0, kBottom});

    // Made with an empty text because the outcome is known only after a payment. The wallet keeps
    // both the notice and its "Message" text, and a further small label for the page is added
    // between the message and the Close button.
    auto& outcome = notice(root, "DepositOutcome", "");
    wallet.addCoinsNotice = &outcome;
    wallet.coinsInfo = outcome.find("Message")->get<platform::Text>();
    wallet.lastPage = &P::label(outcome, "Page", {0, -90}, {860, 50}, "", 22);
    wallet.coinsPanel = &notice(root, "CoinsAdded", "Coins added to your wallet.");
}

// A second way to deposit, using the same page panel as the wallet. The pointer stored in
// `activity` is therefore shared, and the two screens cannot show different pages at once.
void WalletPanelsBuilder::buildOlderDeposit(platform::SceneObject& root, shell::MenuScreen& screen,
                                            platform::Dialog& dialog, shell::PagePanel& page) {
    constexpr Vec2 kSize{960, 900};
    auto& deposit = moneyPanel<shell::OlderDepositScreen>(root, "OtherDeposit", "Other deposit", kSize, screen, dialog,
                                                          screen.olderDepositPanel);
    auto& panel = deposit.object();
    deposit.activity = &page;
    deposit.coinsPanel = &P::label(panel, "Note", {0, 220}, {860, 100},
                                   "Pay on the site's page; your coins arrive when the payment is received.", 32)
                              .object();
    deposit.amount = &P::inputField(panel, "Amount", "Coins to add", {0, 60}, kFieldWidth, Content::Number);
    deposit.errorLabel = &errorLabel(panel, {0, -60});
    TextButton::add(panel, "Pay", "Pay", {-kSide, -kSize.y / 2 + 100}, [&deposit] { deposit.CallWebView(); });
    P::closeButton(panel, {kSide, -kSize.y / 2 + 100});
}

// Builds one form for each way to be paid, with a tab above each, then one code popup and two
// notices that the three forms share.
void WalletPanelsBuilder::buildRedeem(platform::SceneObject& root, shell::MenuScreen& screen,
                                      platform::Dialog& dialog) {
    using Kind = shell::RedeemScreen::Kind;
    auto& redeem =
        moneyPanel<shell::RedeemScreen>(root, "Redeem", "Withdraw", kTall, screen, dialog, screen.redeemPanel);
    auto& panel = redeem.object();
    redeem.winningsText = &P::label(panel, "Winnings", {0, 570}, {860, 60}, "", 38, P::kGold);
    redeem.whyText = &P::label(panel, "Why", {0, 490}, {880, 90}, "", 28);
    // `names`, `details` and the values of Kind are matched by position: index 0 must mean the
    // same in each of them. A new kind needs an entry in both tables as well as a larger kKinds,
    // or the loop reads past their ends.
    const char* names[] = {"Paytm", "UPI", "Bank"};
    struct Detail {
        const char* name;
        const char* caption;
        Content content;
    };
    const std::vector<Detail> details[] = {{{"Number", "Paytm number", Content::Number}},
                                           {{"Address", "UPI address", Content::Email}},
                                           {{"BankName", "Bank name", Content::Standard},
                                            {"Account", "Account number", Content::Number},
                                            {"Ifsc", "IFSC code", Content::Standard}}};
    for (int k = 0; k < shell::RedeemScreen::kKinds; ++k) {
        // A copy made for each turn, so that every lambda keeps its own kind; capturing the loop's
        // `k` by reference would leave them with a variable that is gone.
        const auto kind = static_cast<Kind>(k);
        auto& d = redeem.kinds[k];
        d.tab = &P::chip(panel, std::string(names[k]) + "Tab", names[k], {-310 + 310.f * static_cast<float>(k), 390},
                         [&redeem, kind] { redeem.choose(kind); });
        // The three forms lie on the same spot, so no more than one of them may show at a time;
        // the tabs pick which through choose.
        auto& form = panel.addChild(std::string(names[k]) + "Form");
        form.transform().size = {900, 800};
        form.transform().position = {0, -80};
        d.form = &form;
        // `y` is where the next field goes and falls by 135 for each one. What comes after is
        // placed from where it ends, so the forms differ in length. One field leaves y at 205,
        // with Save at 225 and the amount at 75; the bank's three leave it at -65, with Save at
        // -45 and the amount at -195.
        float y = 340;
        for (const auto& detail : details[k]) {
            // The fields are stored in the order of the table, so the position in d.details tells
            // them apart: for the bank 0 is the name, 1 the account and 2 the IFSC code.
            d.details.push_back(&P::inputField(form, detail.name, detail.caption, {0, y}, kFieldWidth, detail.content));
            y -= 135;
        }
        // The details' Save (or Edit once saved), then the amount and the withdrawal beneath it.
        d.saveButton = TextButton::add(form, "Save", "Save", {-kSide, y + 20}, [&redeem, kind] {
                           redeem.save(kind);
                       }).get<platform::Button>();
        TextButton::add(form, "Edit", "Edit", {kSide, y + 20}, [&redeem, kind] { redeem.edit(kind); });
        d.amount = &P::inputField(form, "Amount", "Coins to withdraw", {0, y - 130}, kFieldWidth, Content::Number);
        d.withdrawButton = TextButton::add(form, "Withdraw", "Withdraw", {0, y - 260}, [&redeem, kind] {
                               redeem.askCode(kind);
                           }).get<platform::Button>();
        d.error = &errorLabel(form, {0, y - 360});
    }
    P::closeButton(panel, {0, kBottom});

    // One popup serves the three kinds, which is why its Confirm passes no kind, unlike Save, Edit
    // and Withdraw. It is a child of `root` made after the panel, so it is drawn over the form.
    auto& popup = DialogBuilder::panel(root, "CodePopup");
    P::picture(popup, "Box", "dialog_panel", {}, {900, 700});
    P::label(popup, "Caption", {0, 230}, {800, 60}, "Type the code we sent you", 38);
    redeem.codePopup = &popup;
    redeem.codeInput = &P::inputField(popup, "Code", "One-time code", {0, 90}, 600, Content::Number);
    auto& otp = P::label(popup, "Notice", {0, -40}, {800, 80}, "", 32, P::kGold);
    redeem.otpText = &otp;
    // The text and its object are stored apart, so the notice can be shown or hidden as well as
    // written.
    redeem.otpNotice = &otp.object();
    TextButton::add(popup, "Confirm", "Confirm", {-kSide, -220}, [&redeem] { redeem.confirm(); });
    P::closeButton(popup, {kSide, -220});
    redeem.successPanel = &notice(root, "DestinationSaved", "Your payout details are saved.");
    // buildWithdrawal finds this notice by its name, so renaming it here means changing the name
    // there too.
    redeem.notificationPanel =
        &notice(root, "WithdrawalRequested", "Your withdrawal is requested. It is paid once checked.");
}

// The whole withdrawal on a single panel: the code is typed in a field below the amount instead of
// in a popup, and "Get code" asks for it before Withdraw is tapped.
void WalletPanelsBuilder::buildWithdrawal(platform::SceneObject& root, shell::MenuScreen& screen,
                                          platform::Dialog& dialog) {
    constexpr Vec2 kSize{960, 1100};
    auto& form = moneyPanel<shell::WithdrawalPanel>(root, "QuickWithdraw", "Quick withdraw", kSize, screen, dialog,
                                                    screen.withdrawalPanel);
    auto& panel = form.object();
    form.winningsText = &P::label(panel, "Winnings", {0, 320}, {860, 60}, "", 38, P::kGold);
    form.amountWithdraw = &P::inputField(panel, "Amount", "Coins to withdraw", {0, 190}, kFieldWidth, Content::Number);
    // One label is handed over twice, as a text to write the minimum into and as an object to show
    // or hide.
    auto& minimum = P::label(panel, "Minimum", {0, 90}, {860, 60}, "", 30, platform::Dialog::kErrorInk);
    form.MinimumText = &minimum;
    form.MinimumObject = &minimum.object();
    form.code = &P::inputField(panel, "Code", "One-time code", {0, -30}, kFieldWidth, Content::Number);
    form.errorLabel = &errorLabel(panel, {0, -140});
    TextButton::add(panel, "GetCode", "Get code", {-kSide, -260}, [&form] { form.askCode(); });
    // WithdrawBtn is a list, so the button is pushed rather than assigned; running this builder
    // twice on one component would add a second entry.
    form.WithdrawBtn.push_back(TextButton::add(panel, "Withdraw", "Withdraw", {kSide, -260}, [&form] {
                                   form.OnWithDrawBtnClick();
                               }).get<platform::Button>());
    P::closeButton(panel, {0, -kSize.y / 2 + 100});
    // Shares the notice made by buildRedeem instead of making another. The search is done once,
    // now, so that builder must have run on the same `root`.
    form.notificationPanel = root.find("WithdrawalRequested");
}

// Two components sit on this panel: UserSearch finds the receiver and TransferScreen gives the
// coins. The second keeps a pointer to the first, to know who was chosen.
void WalletPanelsBuilder::buildTransfer(platform::SceneObject& root, shell::MenuScreen& screen,
                                        platform::Dialog& dialog) {
    auto& transfer =
        moneyPanel<shell::TransferScreen>(root, "Transfer", "Give coins", kTall, screen, dialog, screen.transferPanel);
    auto& panel = transfer.object();
    auto& search = panel.addComponent<shell::UserSearch>();
    wire(search, screen, dialog, panel);
    // wire has just set an overlay on the search as well. Clearing the pointer keeps typing a name
    // from covering the panel with it.
    search.loadingPanel = nullptr;
    transfer.search = &search;
    transfer.playerAmount = &P::label(panel, "Balance", {0, 560}, {880, 60}, "", 32, P::kGold);
    search.searchfeild = &P::inputField(panel, "Search", "Player's user name", {0, 420}, kFieldWidth);
    search.chosenName = &P::label(panel, "Chosen", {0, 320}, {860, 50}, "", 32);
    transfer.transferAmount = &P::inputField(panel, "Amount", "Coins to give", {0, 180}, kFieldWidth, Content::Number);
    transfer.errorLabel = &errorLabel(panel, {0, 70});
    // Both components write to the same label, so a newer message replaces the older one,
    // whichever wrote it. This line must come after transfer.errorLabel is set, or a null pointer
    // is copied.
    search.errorLabel = transfer.errorLabel;
    TextButton::add(panel, "Give", "Give", {-kSide, kBottom}, [&transfer] { transfer.AmountTranfer(); });
    P::closeButton(panel, {kSide, kBottom});
    // The matches lie over the form beneath the search field while a name is typed.
    constexpr Vec2 kList{760, 600};
    // Centred at 340 - 20 - 300 = 20, so the list reaches from 320 down to -280 and covers the
    // amount while leaving the search field free. It is added after the fields so that it is drawn
    // over them, and starts hidden.
    auto& list = panel.addChild("Matches");
    list.transform().position = {0, 340 - 20 - kList.y / 2};
    list.transform().size = kList;
    list.addComponent<platform::Image>("form_panel");
    list.setActive(false);
    auto& rows = list.addChild("Rows");
    rows.transform().position = {0, kList.y / 2 - shell::UserSearch::kRowStep / 2};
    search.list = &list;
    search.content = &rows;
    list.addComponent<platform::ScrollView>().content = &rows;
    // Every entry is made at {0, 0} and answered, so placing it by the row step is left to the
    // caller; the index only goes into the name.
    search.makeEntry = [](platform::SceneObject& parent, int index, const std::string& label,
                          std::function<void()> tap) -> platform::SceneObject& {
        return P::button(parent, "Player" + std::to_string(index), "chip", {0, 0}, {700, 90}, std::move(tap), label, 34,
                         P::kInk);
    };
    // The notice starts without text, since the amount is not known yet; the screen keeps its
    // "Message" to fill in before showing it.
    auto& done = notice(root, "TransferDone", "");
    transfer.amountpopupPanel = &done;
    transfer.amountText = done.find("Message")->get<platform::Text>();
}

void WalletPanelsBuilder::buildContact(platform::SceneObject& root, shell::MenuScreen& screen,
                                       platform::Dialog& dialog) {
    constexpr Vec2 kSize{960, 1000};
    auto& form =
        moneyPanel<shell::ContactForm>(root, "Contact", "Contact us", kSize, screen, dialog, screen.contactPanel);
    auto& panel = form.object();
    // The form is given its own panel, so it can hide it by itself, for instance when the message
    // has gone out and the notice takes over.
    form.menuPanel = &panel;
    form.nameText = &P::inputField(panel, "Name", "Your name", {0, 220}, kFieldWidth);
    // An ordinary input field, so a message is held to the same 64 characters as a name.
    form.messageText = &P::inputField(panel, "Message", "Your message", {0, 70}, kFieldWidth);
    form.errorLabel = &errorLabel(panel, {0, -50});
    TextButton::add(panel, "Send", "Send", {-kSide, -kSize.y / 2 + 100}, [&form] { form.OnReachUs(); });
    P::closeButton(panel, {kSide, -kSize.y / 2 + 100});
    form.popupPanel = &notice(root, "MessageSent", "Thank you: your message is sent.");
}

}  // namespace scenes
