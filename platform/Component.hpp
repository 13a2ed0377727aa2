#pragma once
// Base of every behaviour attached to a scene object.
//
// Lifecycle, in this order: onCreate (once, when the object first joins a live scene and
// is active), onFirstEnable (once) and onEnable (each time it becomes active and enabled),
// onStart (once, before its first frame), onUpdate (each frame while active and enabled),
// onDisable, onDestroy. When a built subtree goes live every component is created before
// any is enabled.
#include <functional>
#include <string>
#include <string_view>

#include "platform/Scheduler.hpp"
#include "platform/Task.hpp"

namespace platform {

class Device;
class SceneObject;

class Component {
public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *object_; }
    Device& device() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Sequences end when the component is destroyed or its object is deactivated.
    Scheduler::Id startSequence(Task task);
    void stopSequence(Scheduler::Id id);
    void stopAllSequences();

    // Delayed calls by name; they outlive deactivation but not the component.
    void invoke(std::string name, double delaySeconds, std::function<void()> call);
    void cancelInvoke();
    void cancelInvoke(std::string_view name);
    bool isInvoking(std::string_view name) const;
    bool isInvoking() const;

protected:
    Component() = default;
    virtual void onCreate() {}
    virtual void onFirstEnable() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Components that do nothing each frame skip the per-frame list.
    virtual bool wantsUpdate() const { return false; }

private:
    friend class SceneObject;
    friend class Device;
    void attach(SceneObject& object) { object_ = &object; }
    void runCreate();
    void refreshEnabledState();
    void runStart();
    void runUpdate() { onUpdate(); }
    void runDestroy();

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool everEnabled_ = false;
    bool callbacksEnabled_ = false;  // onEnable ran without a matching onDisable
    bool started_ = false;
    bool destroyed_ = false;
    // Cleared when all of them are stopped: most components never start one, and they are
    // stopped at every deactivation.
    bool mayOwnSequences_ = false;
};

}  // namespace platform
