#pragma once
// Base of every behaviour attached to a scene object.
//
// Lifecycle, in this order: onCreate (once, when the object first joins a live scene and
// is active), onFirstEnable (once) and onEnable (each time it becomes active and enabled),
// onStart (once, before its first frame), onUpdate (each frame while active and enabled),
// onDisable, onDestroy. When a built subtree goes live every component is created before
// any is enabled.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Scheduler.hpp"
#include "platform/Task.hpp"

namespace platform {

class Device;
class SceneObject;

namespace detail {
std::uint32_t nextComponentType();
// A small number for each component class, 1 and up, handed out on first use.
template <class T>
std::uint32_t componentType() {
    static const std::uint32_t type = nextComponentType();
    return type;
}
}  // namespace detail

class Component {
public:
    // `c` as a T, or nullptr: what dynamic_cast answers, remembered per component class, so
    // the searches by type that run every frame need not ask the type system each time.
    template <class T>
    static T* as(Component* c) {
        if (!c) return nullptr;
        if (c->type_ == 0) return dynamic_cast<T*>(c);
        thread_local std::vector<signed char> known;  // by component class: 1 a T, -1 not, 0 not yet seen
        if (c->type_ >= known.size()) known.resize(c->type_ + 1, 0);
        signed char& isT = known[c->type_];
        if (isT == 0) isT = dynamic_cast<T*>(c) ? 1 : -1;
        if (isT < 0) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(c);
        } else {
            return dynamic_cast<T*>(c);  // an interface beside Component
        }
    }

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
    void invoke(std::string_view name, double delaySeconds, std::function<void()> call);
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
    std::uint32_t type_ = 0;  // the class it was made as, set when it is added to an object
    bool enabled_ = true;
    bool created_ = false;
    bool everEnabled_ = false;
    bool callbacksEnabled_ = false;  // onEnable ran without a matching onDisable
    bool started_ = false;
    bool destroyed_ = false;
    // Cleared when all of them are stopped: most components never start one, and they are
    // stopped at every deactivation.
    bool mayOwnSequences_ = false;
    // Whether the device's start and per-frame lists hold it, so leaving them is free when not.
    bool inStartList_ = false;
    bool inUpdateList_ = false;
};

}  // namespace platform
