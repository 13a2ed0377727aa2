#pragma once
// A named node of the scene tree with a rect transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Geometry.hpp"

namespace platform {

class Device;

class SceneObject {
public:
    SceneObject(Device& device, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Device& device() const { return *device_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // "Root/Child/Grandchild" from the top of the tree.
    std::string path() const;

    SceneObject* parent() const { return parent_; }
    SceneObject& addChild(std::string name);
    // Moves this object under `newParent` (nullptr is not allowed: roots belong to the device).
    void setParent(SceneObject& newParent, bool keepWorldPosition = true);
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    SceneObject* childAt(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    // Direct child by name, or a "/"-separated path of names below this object.
    SceneObject* find(std::string_view path) const;
    // First object named `name` in this subtree (this object included), depth first.
    SceneObject* findInSubtree(std::string_view name, bool includeInactive = true);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool live() const { return live_; }

    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling();

    RectTransform& transform() { return transform_; }
    const RectTransform& transform() const { return transform_; }
    Vec2 localPosition() const { return transform_.position; }
    void setLocalPosition(Vec2 p) { transform_.position = p; }
    Vec3 localScale() const { return transform_.scale; }
    void setLocalScale(Vec3 s) { transform_.scale = s; }
    // Position in the coordinates of the tree's root.
    Vec2 worldPosition() const;
    void setWorldPosition(Vec2 p);
    Vec2 worldToLocal(Vec2 world) const;
    Vec2 localToWorld(Vec2 local) const;

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        c->type_ = detail::componentType<T>();
        adoptComponent(std::move(c));
        return ref;
    }
    template <class T>
    T* get() const {
        for (const auto& c : components_)
            if (auto* t = Component::as<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = get<T>()) return t;
        for (const auto& child : children_)
            if (T* t = child->getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components_)
            if (auto* t = Component::as<T>(c.get())) out.push_back(t);
        for (const auto& child : children_) child->collectInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Device;
    void adoptComponent(std::unique_ptr<Component> c);
    void goLive();  // create pass over the subtree
    void collectGoingLive(std::vector<SceneObject*>& order);
    void noteSettled(const std::vector<SceneObject*>& order);
    void unsettle();
    void refreshActiveInHierarchy();
    void refreshSubtreeEnabled();  // enable/disable pass after activity changes
    void destroySubtree();         // onDisable/onDestroy, children first
    std::unique_ptr<SceneObject> detachChild(SceneObject& child);
    float worldRotationRadians() const;
    Vec2 worldScale2() const;

    Device* device_;
    std::string name_;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    RectTransform transform_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // kept for every object, as it is asked for constantly
    bool live_ = false;
    // Every object below (this one included) is live and every component created, so an
    // activation has nothing to bring to life. Never true where it is not so; a settled
    // object's children are settled too.
    bool settled_ = false;
    bool keepAcrossLoads_ = false;
    bool destroyRequested_ = false;
};

}  // namespace platform
