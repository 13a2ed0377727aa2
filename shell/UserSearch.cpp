/*
 * Loads the server's player list, builds one row for each player and narrows the rows as a name is
 * typed. A row and its player share an index: entries_[i] belongs to players_[i], and the tap
 * handler carries the same i. A pick starts a second request that turns the player's code into an
 * account id, which is left in AccountFields::searchUserId for the transfer. An edit of the field
 * clears that id, so an earlier pick does not stay behind a changed name.
 */
#include "shell/UserSearch.hpp"

#include <algorithm>
#include <cctype>

#include "backend/AccountFields.hpp"
#include "platform/Device.hpp"
#include "platform/InputField.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"
#include "platform/web/WebRequest.hpp"

namespace shell {

using backend::WalletClient;

namespace {
std::string lower(std::string text) {
    // std::tolower is undefined for negative values, which a plain char may hold for non-ASCII
    // bytes, hence the step through unsigned char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return text;
}
}  // namespace

void UserSearch::onCreate() {
    if (searchfeild)
        searchfeild->addChangeListener([this](const std::string&) {
            // An edit ends the pick: the id must go before the list is filtered again, or the
            // transfer could still use the former player.
            picking_ = false;
            device().service<backend::AccountFields>().searchUserId.clear();
            filter();
        });
}

void UserSearch::onEnable() {
    if (searchfeild) searchfeild->setText("");
    platform::setText(chosenName, "");
    // Cleared here as well, so that each opening starts without a recipient even when there is no
    // search field.
    device().service<backend::AccountFields>().searchUserId.clear();
    platform::show(list, false);
    OnGetFriend();
}

void UserSearch::OnGetFriend() {
    auto request = send(WalletClient::userSearch(settings()));
    // The lambda captures nothing because the coroutine outlives it; self and the request are
    // passed as parameters, which the coroutine's frame keeps across each wait.
    startSequence([](UserSearch* self, Request sent) -> platform::Task {
        co_await platform::until([&sent] { return sent->done(); });
        if (sent->failed()) co_return self->say(kUnreachable);
        self->players_ = WalletClient::readUsers(sent->body());
        auto* parent = self->content;
        // The players are already stored by now, so without a parent or a row maker players_ may
        // be longer than entries_; filter() allows for that.
        if (!parent || !self->makeEntry) co_return;
        while (!parent->children().empty()) self->device().destroyImmediate(*parent->children().back());
        self->entries_.clear();
        for (std::size_t i = 0; i < self->players_.size(); ++i)
            self->entries_.push_back(&self->makeEntry(*parent, static_cast<int>(i), self->players_[i].username,
                                                      [self, i] { self->OnFriendSelected(i); }));
        self->filter();
    }(this, std::move(request)));
}

// Returns indices into players_, not copies, so filter() can use them for the rows. Typing "AN"
// finds "anna" but not "Joan"; an empty field matches everyone, since every name starts with an
// empty string.
std::vector<std::size_t> UserSearch::matching() const {
    const auto typed = lower(searchfeild ? searchfeild->text() : std::string());
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < players_.size(); ++i)
        if (lower(players_[i].username).starts_with(typed)) found.push_back(i);
    if (found.empty())
        for (std::size_t i = 0; i < players_.size(); ++i) found.push_back(i);
    return found;
}

void UserSearch::filter() {
    const bool typing = searchfeild && !searchfeild->text().empty() && !picking_;
    platform::show(list, typing);
    const auto shown = matching();
    // All rows are hidden first, then the matches are shown and stacked without gaps: matches 2, 5
    // and 9 land at y 0, -100 and -200.
    for (auto* entry : entries_) platform::show(entry, false);
    float y = 0;
    for (const auto i : shown) {
        if (i >= entries_.size()) continue;
        platform::show(entries_[i], true);
        entries_[i]->transform().position.y = y;
        y -= kRowStep;
    }
}

// The chosen name shows at once, but the recipient's id is written only when the second reply has
// been read; onPicked runs after that, so its receiver can rely on the id.
void UserSearch::OnFriendSelected(std::size_t index) {
    if (index >= players_.size()) return;
    const auto player = players_[index];
    picking_ = true;
    if (searchfeild) searchfeild->setText(player.username);
    picking_ = true;  // the text set above is the pick, not a new search
    platform::show(list, false);
    platform::setText(chosenName, platform::cat("To: ", player.username));
    auto request = send(WalletClient::playerByCode(settings(), player.refCode));
    startSequence([](UserSearch* self, Request sent, std::string listedId) -> platform::Task {
        co_await platform::until([&sent] { return sent->done(); });
        if (sent->failed()) co_return self->say(kUnreachable);
        // The search lists the player's id too, where his record keeps its uid to its owner.
        auto uid = WalletClient::readUid(sent->body());
        if (!uid && !listedId.empty()) uid = listedId;
        if (!uid) co_return self->say("That player could not be found. Search again.");
        self->device().service<backend::AccountFields>().searchUserId = *uid;
        if (self->onPicked) self->onPicked();
    }(this, std::move(request), player.id));
}

}  // namespace shell
