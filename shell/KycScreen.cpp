/*
 * Gathers three identity pictures and posts them together. A picked file is read, kept as raw
 * bytes for its slot and drawn there, and upload() goes ahead only once every slot has bytes. The
 * pending request links upload(), which creates and sends it, with onUpdate(), which polls it,
 * lets go of it and turns the result into a notice; while it is set, another upload is ignored.
 */
#include "shell/KycScreen.hpp"

#include "backend/APIManager.hpp"
#include "backend/AccountFields.hpp"
#include "backend/BackendPaths.hpp"
#include "backend/FlatAnswer.hpp"
#include "backend/RequestSender.hpp"
#include "backend/SuccessRule.hpp"
#include "platform/Base64.hpp"
#include "platform/Device.hpp"
#include "platform/Dialog.hpp"
#include "platform/DownloadedPictures.hpp"
#include "platform/Image.hpp"
#include "platform/ImagePicker.hpp"
#include "platform/Log.hpp"
#include "platform/PictureSize.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Widgets.hpp"
#include "platform/web/WebForm.hpp"
#include "platform/web/WebRequest.hpp"

namespace shell {

using platform::Log;

void KycScreen::onCreate() {
    // The box is recorded before any picture is fitted, because take() overwrites the transform's
    // size. A second choice is thus fitted to the full slot, not to the shape left by the first.
    for (int s = 0; s < kSlots; ++s)
        if (pictures[s]) slotSizes_[s] = pictures[s]->object().transform().size;
}

void KycScreen::choose(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    device().service<platform::ImagePicker>().open(kTitles[slot], [this, slot](const std::filesystem::path& file) {
        if (file.empty()) return;
        const auto bytes = platform::ImagePicker::readPicture(file);
        if (!bytes) return tell("Choose a PNG or JPEG picture of at most 2 MB.", false);
        take(slot, *bytes);
    });
}

void KycScreen::take(int slot, const std::string& bytes) {
    // Stored before the widget check, so a slot without a picture widget can still be filled and
    // sent.
    bytes_[slot] = bytes;
    auto sprite = device().service<platform::DownloadedPictures>().put(std::string("kyc_") + kFields[slot], bytes);
    if (!pictures[slot]) return;
    pictures[slot]->sprite = std::move(sprite);
    // A portrait photo of a card is not squeezed into the landscape slot: it keeps its shape.
    pictures[slot]->object().transform().size = platform::PictureSize::fittedFromBytes(bytes, slotSizes_[slot]);
}

void KycScreen::tell(const std::string& text, bool success) {
    if (dialog) dialog->show(text, success ? platform::Dialog::Tone::Success : platform::Dialog::Tone::Error);
}

void KycScreen::upload() {
    if (sent_ || !api) return;  // one upload at a time
    for (int s = 0; s < kSlots; ++s)
        if (!chosen(s)) return tell("Choose all three pictures first.", false);
    platform::WebForm form;
    form.add("user_id", device().service<backend::AccountFields>().Uid);
    for (int s = 0; s < kSlots; ++s) form.add(kFields[s], platform::Base64::encode(bytes_[s]));
    sent_ =
        platform::WebRequest::post(api->settings.url(backend::Server::Account, backend::BackendPaths::kycUpload), form);
    backend::RequestSender::send(device(), api->settings, sent_);
    platform::show(loading, true);
}

void KycScreen::onUpdate() {
    if (!sent_ || !sent_->done()) return;
    // Released before the returns below, so one answer is handled once and a failed upload can be
    // started again with the pictures still chosen.
    const auto request = std::move(sent_);
    sent_ = nullptr;
    platform::show(loading, false);
    if (request->failed()) return tell("The server could not be reached. Try again in a moment.", false);
    // 413 is HTTP's refusal of too large a body. Base64 adds a third, so three pictures of 2 MB
    // make about 8 MB of text.
    if (request->status() == 413) return tell("The pictures are too large for the server. Choose smaller ones.", false);
    const backend::FlatAnswer answer(request->body());
    const auto message = answer.value("message"), status = answer.value("status");
    Log::info(platform::cat("kyc upload answered ", request->status()));
    if (backend::success::kycUpload.passes(message, status))
        return tell("Your documents were sent for checking.", true);
    tell(message.empty() ? "The documents could not be sent." : message, false);
}

}  // namespace shell
