/*
 * Drives a component through its lifecycle and ties its sequences and delayed calls to it. Changes
 * of the enabled flag or of the object's activity meet in refreshEnabledState(), which compares
 * what should hold with what the callbacks were last told. The device keeps the lists for starts
 * and updates; the scheduler keeps the sequences and calls, with the component as their owner.
 */
#include "platform/Component.hpp"

#include <atomic>

#include "platform/Device.hpp"
#include "platform/SceneObject.hpp"

namespace platform {

std::uint32_t detail::nextComponentType() {
    static std::atomic<std::uint32_t> last{0};
    // The first number is 1, because a type_ of 0 means that no class was recorded.
    return ++last;
}

Component::~Component() = default;

Device& Component::device() const { return object_->device(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    refreshEnabledState();
}

bool Component::isActiveAndEnabled() const { return callbacksEnabled_; }

// An answer of 0 means nothing was started.
Scheduler::Id Component::startSequence(Task task) {
    if (destroyed_ || !object_->activeInHierarchy()) {
        // Matches the engine rule that an inactive object runs no sequences.
        return 0;
    }
    mayOwnSequences_ = true;
    return device().scheduler().start(this, std::move(task));
}

void Component::stopSequence(Scheduler::Id id) { device().scheduler().stop(id); }

void Component::stopAllSequences() {
    auto& scheduler = device().scheduler();
    if (!mayOwnSequences_) {
        scheduler.releaseEnded();  // all that stopping none of them does
        return;
    }
    // Reset before the stop, so the next deactivation takes the short way unless a new sequence is
    // started.
    mayOwnSequences_ = false;
    scheduler.stopAll(this);
}

void Component::invoke(std::string_view name, double delaySeconds, std::function<void()> call) {
    if (destroyed_) return;
    device().scheduler().invoke(this, name, delaySeconds, std::move(call));
}
void Component::cancelInvoke() { device().scheduler().cancelInvoke(this); }
void Component::cancelInvoke(std::string_view name) { device().scheduler().cancelInvoke(this, name); }
bool Component::isInvoking(std::string_view name) const { return device().scheduler().isInvoking(this, name); }
bool Component::isInvoking() const { return device().scheduler().isInvoking(this); }

void Component::runCreate() {
    if (created_ || destroyed_) return;
    created_ = true;
    onCreate();
}

void Component::refreshEnabledState() {
    if (!object_) return;
    const bool active = object_->activeInHierarchy();
    const bool should = !destroyed_ && created_ && object_->live() && active && enabled_;
    if (should && !callbacksEnabled_) {
        // Set before the callbacks run, so a refresh they cause sees the component as enabled
        // already and does not enable it twice.
        callbacksEnabled_ = true;
        device().registerEnabled(*this);
        if (!everEnabled_) {
            everEnabled_ = true;
            onFirstEnable();
        }
        // onFirstEnable may have disabled the component again; then onDisable has already run and
        // onEnable must not follow it.
        if (callbacksEnabled_) onEnable();
    } else if (!should && callbacksEnabled_) {
        callbacksEnabled_ = false;
        device().unregisterEnabled(*this);
        onDisable();
    }
    // Also for a disabled component: its sequences belong to the object's activity.
    if (!active) stopAllSequences();
}

void Component::runStart() {
    if (started_) return;
    started_ = true;
    onStart();
}

void Component::runDestroy() {
    if (destroyed_) return;
    if (callbacksEnabled_) {
        callbacksEnabled_ = false;
        device().unregisterEnabled(*this);
        onDisable();
    }
    // Set after onDisable and before onDestroy, so onDestroy can start neither sequences nor
    // delayed calls, while those begun in onDisable are still cleared below.
    destroyed_ = true;
    if (created_) onDestroy();
    // All it owns goes: what dropOwner does, without looking for sequences it never had.
    device().scheduler().cancelInvoke(this);
    stopAllSequences();
}

}  // namespace platform
