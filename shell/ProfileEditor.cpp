#include "shell/ProfileEditor.hpp"

#include "backend/ProfileChoice.hpp"
#include "match/GameManager.hpp"
#include "match/MyPlayerData.hpp"
#include "platform/Device.hpp"
#include "platform/Image.hpp"
#include "platform/InputField.hpp"
#include "platform/Log.hpp"
#include "platform/Text.hpp"
#include "platform/Utf8.hpp"
#include "platform/Widgets.hpp"
#include "platform/realtime/RealtimeClient.hpp"

namespace shell {

using backend::ProfileChoice;
using match::GameManager;

namespace {

constexpr platform::Colour kChosen{0.45f, 0.95f, 0.5f, 1};
constexpr platform::Colour kOther{1, 1, 1, 1};

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

GameManager& gameOf(platform::Device& device) {
    platform::Device::Scope scope(device);
    return GameManager::Instance();
}

}  // namespace

void ProfileEditor::onEnable() {
    const auto& gm = gameOf(device());
    avatarIndex_ = gm.avatarMyIndex;
    if (nameInput) nameInput->setText(gm.nameMy);
    platform::setText(message, "");
    showChoice();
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

bool ProfileEditor::Save() {
    const auto name = trimmed(nameInput ? nameInput->text() : gameOf(device()).nameMy);
    if (name.empty()) {
        platform::setText(message, "Type a name to play under.");
        return false;
    }
    if (platform::utf8::codePoints(name) > ProfileChoice::kMaxNameCharacters) {
        platform::setText(message, platform::cat("A name has at most ", ProfileChoice::kMaxNameCharacters, " letters."));
        return false;
    }
    platform::Device::Scope scope(device());
    auto& gm = GameManager::Instance();
    gm.nameMy = name;
    gm.avatarMyIndex = avatarIndex_;
    gm.avatarMy = ProfileChoice::avatarPicture(avatarIndex_);
    auto& realtime = device().service<platform::RealtimeClient>();
    realtime.setLocalPlayerProperty("name", gm.nameMy);
    realtime.setLocalPlayerProperty("avatarId", std::to_string(gm.avatarMyIndex));
    gm.myPlayerData.UpdateUserData({{std::string(match::MyPlayerData::AvatarIndexKey), std::to_string(avatarIndex_)},
                                    {std::string(match::MyPlayerData::PlayerName), name}});
    ProfileChoice::keep(device().preferences(), account ? account() : std::string(), name, avatarIndex_);
    platform::Log::info("profile saved");
    platform::show(&object(), false);
    return true;
}

}  // namespace shell
