/*
 * Lets the player open a private room or join one by its code. Typing and each enabling of the
 * dialog end in one check that sets the hint and the join button. Creating and joining both go
 * through the device's Matchmaker, and the dialog hides only when that answers true, so otherwise
 * it stays up for another try.
 */
#include "online/PrivateRoomDialog.hpp"

#include "match/GameManager.hpp"
#include "online/Matchmaker.hpp"
#include "online/ReferenceManager.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/Dialog.hpp"
#include "platform/InputField.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Widgets.hpp"

namespace online {

using match::GameManager;
using platform::cat;

void PrivateRoomDialog::onCreate() {
    if (codeField) codeField->addChangeListener([this](const std::string&) { onValueChanged(); });
}

void PrivateRoomDialog::onEnable() {
    if (codeField) codeField->setText("");
    // Run directly, so hint and button fit the emptied field without relying on its change
    // listener.
    onValueChanged();
}

void PrivateRoomDialog::onValueChanged() {
    const bool complete = codeField && codeField->text().size() >= kCodeLength;
    platform::show(confirmationText, !complete);
    if (joinButton) joinButton->interactable = complete;
}

void PrivateRoomDialog::CreateRoom() {
    if (tableChosen && !tableChosen()) {
        if (dialog) dialog->show(ReferenceManager::kChooseTableFirst);
        return;
    }
    const auto& gm = GameManager::Instance();
    // Coins equal to the fee are enough: only a bet above them is refused.
    if (gm.currentBetAmount > gm.coinsCount) {
        if (dialog)
            dialog->show(cat("Not enough coins. This table's entry fee is ", gm.currentBetAmount, "; you have ",
                             gm.coinsCount, "."),
                         platform::Dialog::Tone::Error);
        return;
    }
    if (Matchmaker::of(device()).CreatePrivateRoom()) close();
}

void PrivateRoomDialog::JoinByRoomID() {
    // Checked again here because this method is public and can be called without the button's
    // state being asked.
    if (!codeField || codeField->text().size() < kCodeLength) return;
    if (Matchmaker::of(device()).JoinPrivateByCode(codeField->text())) close();
}

void PrivateRoomDialog::close() { object().setActive(false); }

}  // namespace online
