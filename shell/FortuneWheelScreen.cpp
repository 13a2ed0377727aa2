/*
 * Fetches the wheel's sectors and the wait for the next free turn, counts that wait down, and
 * turns the wheel to the sector the server drew. The draw is settled before the wheel moves: its
 * reply waits in result_ during the spin, and land() takes it out, shows it and refreshes the
 * balance if it was accepted. While known_ is false no turn can start, and spinning_ decides
 * whether an update moves the wheel or the timer.
 */
#include "shell/FortuneWheelScreen.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"
#include "platform/web/WebRequest.hpp"
#include "shell/UtcOffset.hpp"

namespace shell {

using backend::WalletClient;
using platform::cat;

float FortuneWheelScreen::sectorAngle(int index, int count) {
    if (count <= 0) return 0;
    // Whole degrees per sector, counted from one: with 8 sectors the step is 45, so index 2 rests
    // at 135.
    return static_cast<float>((360 / count) * (index + 1));
}

float FortuneWheelScreen::spinAngle(float start, float end, double t) {
    // The clamp holds a frame that runs past the end at the final angle.
    const double s = std::clamp(t / kSpinSeconds, 0.0, 1.0);
    // This curve starts and ends with zero speed. Halfway, at 2 of 4 seconds, s is 0.5 and the
    // result is 0.125 * (0.5 * -12 + 10) = 0.5.
    const double eased = s * s * s * (s * (6 * s - 15) + 10);
    return start + (end - start) * static_cast<float>(eased);
}

void FortuneWheelScreen::showDelta(bool shown) {
    if (DeltaCoinsText) platform::show(&DeltaCoinsText->object(), shown);
}

void FortuneWheelScreen::onEnable() {
    showDelta(false);
    platform::setText(status, "");
    // An earlier showing's timer no longer counts; the button stays off until the new answer
    // arrives.
    known_ = false;
    showTimer();
    if (isGuest()) return platform::setText(status, "Log in to spin the wheel.");
    auto request = send(WalletClient::rewards(settings(), uid(), UtcOffset::minutesNow()));
    startSequence([](FortuneWheelScreen* self, Request sent) -> platform::Task {
        co_await platform::until([&sent] { return sent->done(); });
        if (sent->failed()) co_return platform::setText(self->status, kUnreachable);
        const auto state = WalletClient::readRewards(sent->body());
        if (!state) co_return platform::setText(self->status, "The wheel could not be read.");
        self->state_ = *state;
        // The server gives seconds from now; as a point in device time, the countdown needs no
        // further requests.
        self->freeAt_ = self->device().time() + static_cast<double>(state->nextFreeSpin);
        self->known_ = true;
        self->showSectors();
        self->showTimer();
    }(this, std::move(request)));
}

void FortuneWheelScreen::showSectors() {
    for (std::size_t i = 0; i < sectorLabels.size(); ++i)
        platform::setText(sectorLabels[i], i < state_.wheelSectors.size() ? state_.wheelSectors[i].amount.text() : "");
}

void FortuneWheelScreen::showTimer() {
    const double left = known_ ? std::max(0.0, freeAt_ - device().time()) : 0;
    // Less than a second counts as ready, since whole seconds would show as 00:00:00.
    const bool ready = known_ && left < 1 && !spinning_;
    if (FreeTurnButton) FreeTurnButton->interactable = ready;
    if (!known_) return platform::setText(NextFreeTurnTimerText, "");
    if (left < 1) return platform::setText(NextFreeTurnTimerText, "Ready!");
    const auto seconds = static_cast<long>(left);
    char text[64];
    // 3725 seconds give 01:02:05. Hours are not wrapped into days, so 90000 seconds give 25:00:00.
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    platform::setText(NextFreeTurnTimerText, text);
}

void FortuneWheelScreen::TurnWheelForFree() {
    if (isGuest() || spinning_ || !known_) return;
    platform::Log::info("turn wheel");
    if (FreeTurnButton) FreeTurnButton->interactable = false;
    auto request = send(WalletClient::wheelSpin(settings(), uid()));
    startSequence([](FortuneWheelScreen* self, Request sent) -> platform::Task {
        co_await platform::until([&sent] { return sent->done(); });
        if (sent->failed()) {
            self->showTimer();
            co_return platform::setText(self->status, kUnreachable);
        }
        auto draw = WalletClient::readDraw(sent->body());
        // Taken before the sector is looked at, so that a refusal also brings the timer up to
        // date.
        if (draw.nextFreeSpin) self->freeAt_ = self->device().time() + static_cast<double>(*draw.nextFreeSpin);
        const auto& sectors = self->state_.wheelSectors;
        // Sectors are matched by the number they carry; the wheel's angle then comes from the
        // position in the list.
        const auto at = draw.sector ? std::find_if(sectors.begin(), sectors.end(),
                                                   [&](const auto& s) { return s.sector == *draw.sector; })
                                    : sectors.end();
        if (at == sectors.end()) {
            // Not a turn (the timer still runs): nothing spins.
            self->showTimer();
            co_return platform::setText(self->status, draw.reply.message);
        }
        const int index = static_cast<int>(at - sectors.begin());
        // Whole turns are dropped from the start, so the rotation does not grow from spin to spin.
        self->startAngle_ = std::fmod(self->Circle ? self->Circle->transform().rotation : 0.f, 360.f);
        // For index 2 of 8 this is 135 + 1800 = 1935, which land() brings back to 135.
        self->finalAngle_ = sectorAngle(index, static_cast<int>(sectors.size())) + kFullTurns;
        self->spinTime_ = 0;
        self->spinning_ = true;
        self->result_ = std::move(draw);
    }(this, std::move(request)));
}

void FortuneWheelScreen::onUpdate() {
    if (!spinning_) return showTimer();
    spinTime_ += device().deltaTime();
    if (Circle) Circle->transform().rotation = spinAngle(startAngle_, finalAngle_, spinTime_);
    if (spinTime_ >= kSpinSeconds) land();
}

void FortuneWheelScreen::land() {
    spinning_ = false;
    if (Circle) Circle->transform().rotation = std::fmod(finalAngle_, 360.f);
    if (!result_) return;
    const auto draw = std::move(*result_);
    // Moving out of an optional leaves it holding a value, so it must be emptied for the reply to
    // be used once.
    result_.reset();
    // A sector worth nothing is the server's refusal, never a reward.
    platform::setText(status, draw.reply.accepted ? cat("+", draw.amount, " bonus coins!") : draw.reply.message);
    platform::setText(DeltaCoinsText, draw.reply.accepted ? cat("+", draw.amount) : std::string("+0"));
    showDelta(true);
    invoke("hideDelta", 1.0, [this] { showDelta(false); });
    if (draw.reply.accepted) refreshBalance();
    showTimer();
}

}  // namespace shell
