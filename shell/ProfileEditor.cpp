/*
 * Edits the player's name and avatar, with the server's consent where there is an account. Opening
 * the panel loads the current values and asks which avatars are offered; taps change only the
 * pending choice. Save checks the name, then either applies it at once or uploads it and lets
 * savedAnswer apply it once accepted. apply is the one place that changes the game's state, the
 * realtime properties and the stored preferences.
 */
#include "shell/ProfileEditor.hpp"

#include "backend/APIManager.hpp"
#include "backend/AccountClient.hpp"
#include "backend/AccountFields.hpp"
#include "backend/ProfileChoice.hpp"
#include "backend/RequestSender.hpp"
#include "match/GameManager.hpp"
#include "match/MyPlayerData.hpp"
#include "platform/Device.hpp"
#include "platform/Dialog.hpp"
#include "platform/Image.hpp"
#include "platform/InputField.hpp"
#include "platform/Log.hpp"
#include "platform/Text.hpp"
#include "platform/Utf8.hpp"
#include "platform/Widgets.hpp"
#include "platform/realtime/RealtimeClient.hpp"
#include "platform/web/WebRequest.hpp"

namespace shell {

using backend::AccountClient;
using backend::ProfileChoice;
using match::GameManager;

namespace {

constexpr platform::Colour kChosen{0.45f, 0.95f, 0.5f, 1};
constexpr platform::Colour kOther{1, 1, 1, 1};

// Strips spaces and tabs only. For "  Ann " the first kept index is 2 and the last 4, giving 4 - 2
// + 1 = 3 characters; a blank text gives an empty one.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

GameManager& gameOf(platform::Device& device) {
    platform::Device::Scope scope(device);
    return GameManager::Instance();
}

void tell(platform::Text* label, std::string_view text, bool success) {
    platform::Dialog::write(label, text, success ? platform::Dialog::Tone::Success : platform::Dialog::Tone::Error);
}

}  // namespace

// An empty result means the profile is kept without the server. A non-empty one implies that api
// is set, which Save relies on when it uses api->settings.
std::string ProfileEditor::serverAccount() const {
    if (!api) return {};
    if (gameOf(device()).isGuest()) return {};
    return device().service<backend::AccountFields>().Uid;
}

// Each opening starts again from the game's values, so a choice left unsaved is dropped.
void ProfileEditor::onEnable() {
    const auto& gm = gameOf(device());
    avatarIndex_ = gm.avatarMyIndex;
    if (nameInput) nameInput->setText(gm.nameMy);
    platform::setText(message, "");
    showChoice();
    if (api && !serverAccount().empty()) {
        auto request = AccountClient::avatarList(api->settings);
        backend::RequestSender::send(device(), api->settings, request);
        startSequence(offeredAvatars(std::move(request)));
    }
}

// Only the avatars the server offers are shown; without its list every one of the game's is.
platform::Task ProfileEditor::offeredAvatars(std::shared_ptr<platform::WebRequest> request) {
    co_await platform::until([&] { return request->done(); });
    const auto offered = request->failed() ? std::nullopt : AccountClient::readAvatars(request->body());
    if (!offered) {
        platform::Log::info("profile: the avatar list could not be read; the game's own are offered");
        co_return;
    }
    // Indexed by avatar id. With three entries and ids 0, 2 and 7, entries 0 and 2 are listed and
    // 7 is ignored; a negative id turns into a huge index and is ignored too.
    std::vector<bool> listed(entries.size(), false);
    for (const auto& avatar : *offered)
        if (static_cast<std::size_t>(avatar.id) < listed.size()) listed[static_cast<std::size_t>(avatar.id)] = true;
    // The avatar chosen at this moment stays visible even if the server does not list it, so the
    // player can still see the selection.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i]) entries[i]->object().setActive(listed[i] || static_cast<int>(i) == avatarIndex_);
}

void ProfileEditor::ClickButton(int avatarIndex) {
    if (avatarIndex < 0 || avatarIndex >= ProfileChoice::kAvatars) return;
    avatarIndex_ = avatarIndex;
    showChoice();
}

void ProfileEditor::showChoice() {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i]) entries[i]->colour = static_cast<int>(i) == avatarIndex_ ? kChosen : kOther;
    if (preview) preview->sprite = ProfileChoice::avatarPicture(avatarIndex_);
}

// True means the profile was applied or its upload has begun, not that the server accepted it;
// false means nothing was sent.
bool ProfileEditor::Save() {
    if (saving()) return false;  // one upload at a time
    const auto name = trimmed(nameInput ? nameInput->text() : gameOf(device()).nameMy);
    if (name.empty()) {
        tell(message, "Type a name to play under.", false);
        return false;
    }
    // Counts code points rather than bytes, so accented letters do not use up the limit faster:
    // "José" counts 4, though it takes 5 bytes in UTF-8.
    if (platform::utf8::codePoints(name) > ProfileChoice::kMaxNameCharacters) {
        tell(message, platform::cat("A name has at most ", ProfileChoice::kMaxNameCharacters, " letters."), false);
        return false;
    }
    const auto uid = serverAccount();
    if (uid.empty()) {
        apply(name, avatarIndex_);
        return true;
    }
    // Set before the sequence starts, because savedAnswer takes its request from here.
    saving_ = AccountClient::saveProfile(api->settings, uid, name, avatarIndex_);
    backend::RequestSender::send(device(), api->settings, saving_);
    tell(message, "Saving…", true);
    // The name and avatar travel by value, so taps made during the upload cannot change what is
    // applied afterwards.
    startSequence(savedAnswer(name, avatarIndex_));
    return true;
}

platform::Task ProfileEditor::savedAnswer(std::string name, int avatar) {
    // This copy keeps the request alive once saving_ is cleared. Clearing comes before the answer
    // is judged, so that a failed or refused save can be tried again.
    const auto request = saving_;
    co_await platform::until([&] { return request->done(); });
    saving_ = nullptr;
    const auto answer = AccountClient::readSaveProfile(*request);
    if (answer.outcome == backend::AccountOutcome::Unreachable) {
        tell(message, backend::APIManager::kUnreachable, false);
        co_return;
    }
    if (!answer.accepted()) {
        tell(message, answer.message.empty() ? std::string_view("The profile could not be saved.") : answer.message,
             false);
        co_return;
    }
    apply(name, avatar);
}

// Reached only without a server account or after the server accepted, so a refused name leaves the
// game as it was. The scope must cover the Instance() call.
void ProfileEditor::apply(const std::string& name, int avatar) {
    platform::Device::Scope scope(device());
    auto& gm = GameManager::Instance();
    gm.nameMy = name;
    gm.avatarMyIndex = avatar;
    gm.avatarMy = ProfileChoice::avatarPicture(avatar);
    auto& realtime = device().service<platform::RealtimeClient>();
    realtime.setLocalPlayerProperty("name", gm.nameMy);
    realtime.setLocalPlayerProperty("avatarId", std::to_string(gm.avatarMyIndex));
    gm.myPlayerData.UpdateUserData({{std::string(match::MyPlayerData::AvatarIndexKey), std::to_string(avatar)},
                                    {std::string(match::MyPlayerData::PlayerName), name}});
    ProfileChoice::keep(device().preferences(), account ? account() : std::string(), name, avatar);
    platform::Log::info("profile saved");
    platform::show(&object(), false);
    // Called last, when a listener already finds the new values in the game and in the
    // preferences.
    if (saved) saved();
}

}  // namespace shell
