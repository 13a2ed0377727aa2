/*
 * Keeps a tree of named nodes that own their children and components, and creates components once
 * their node is both live and active. Three flags drive this: activeInHierarchy_ caches whether a
 * node and its ancestors are switched on, live_ says the node has been brought to life, and
 * settled_ says an activation has nothing left to create below it. Activating or moving a node
 * follows one order: refresh the cached activity, create what waited through goLive, then refresh
 * the enabled states. Positions are stored relative to the parent, and world values are computed
 * by walking up the parents on each request.
 */
#include "platform/SceneObject.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Device.hpp"

namespace platform {

SceneObject::SceneObject(Device& device, std::string name) : device_(&device), name_(std::move(name)) {}

// The children and components still exist during this call, because members are destroyed after
// the body.
SceneObject::~SceneObject() { device_->forgetObject(*this); }

std::string SceneObject::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

SceneObject& SceneObject::addChild(std::string name) {
    auto child = std::make_unique<SceneObject>(*device_, std::move(name));
    child->parent_ = this;
    child->activeInHierarchy_ = activeInHierarchy_;
    SceneObject& ref = *child;
    children_.push_back(std::move(child));
    device_->noteTreeEdit();
    // During building the child stays not live and the chain above loses its settled mark, so a
    // later goLive will reach it. Otherwise a child of a live parent is live at once, and its
    // settled mark holds until a component has to wait.
    if (device_->building()) {
        device_->noteBuilt(ref);
        unsettle();
    } else if (live_) {
        ref.live_ = true;
        ref.settled_ = true;  // nothing in it yet
    }
    return ref;
}

// Hands ownership to the caller, or returns null when the object is not a direct child. The cached
// activity still reflects the old parent until the caller refreshes it.
std::unique_ptr<SceneObject> SceneObject::detachChild(SceneObject& child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == &child; });
    if (it == children_.end()) return nullptr;
    auto owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    device_->noteTreeEdit();
    return owned;
}

void SceneObject::setParent(SceneObject& newParent, bool keepWorldPosition) {
    if (&newParent == parent_ || &newParent == this) return;
    for (const SceneObject* p = &newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Must be read before detaching, while parent_ still leads through the old ancestors.
    const Vec2 world = worldPosition();
    std::unique_ptr<SceneObject> owned;
    if (parent_) {
        owned = parent_->detachChild(*this);
    } else {
        owned = device_->detachRoot(*this);
    }
    if (!owned) return;
    // From the detach until the push below, only the local pointer keeps this object alive.
    owned->parent_ = &newParent;
    newParent.children_.push_back(std::move(owned));
    device_->noteTreeEdit();
    refreshActiveInHierarchy();
    // A settled parent may not hold an unsettled child, or a later activation of the parent would
    // skip the components still waiting here.
    if (!settled_) newParent.unsettle();
    // Only the position is preserved; rotation and scale now combine with those of the new
    // ancestors.
    if (keepWorldPosition) setWorldPosition(world);
    // Creates components that waited for an active parent.
    if (live_ && activeInHierarchy() && !settled_) goLive();
    refreshSubtreeEnabled();
}

// Takes one name per round: "A/B" looks for child A, then for B below it. The first match on each
// level is final, with no return to a later sibling of the same name. An empty path gives null,
// and a trailing slash is ignored.
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty() && at) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& c : at->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at == this ? nullptr : at);
}

SceneObject* SceneObject::findInSubtree(std::string_view name, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (name_ == name) return this;
    for (const auto& c : children_)
        if (SceneObject* f = c->findInSubtree(name, includeInactive)) return f;
    return nullptr;
}

void SceneObject::refreshActiveInHierarchy() {
    // Reads the parent's cached flag rather than walking up, so a parent must be refreshed before
    // its children.
    const bool active = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (active == activeInHierarchy_) return;  // then nothing below changes either
    activeInHierarchy_ = active;
    for (auto& c : children_) c->refreshActiveInHierarchy();
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActiveInHierarchy();
    // Before the object is live only the flags change; goLive reads them when it comes.
    if (!live_) return;
    // Creates components that waited for activation; a settled subtree has none.
    if (active && activeInHierarchy() && !settled_) goLive();
    refreshSubtreeEnabled();
}

void SceneObject::unsettle() {
    // A settled object's parent may be unsettled, never the other way round.
    for (SceneObject* o = this; o && o->settled_; o = o->parent_) o->settled_ = false;
}

int SceneObject::siblingIndex() const {
    if (!parent_) return device_->rootIndex(*this);
    const auto& sibs = parent_->children_;
    for (std::size_t i = 0; i < sibs.size(); ++i)
        if (sibs[i].get() == this) return static_cast<int>(i);
    return -1;
}

void SceneObject::setSiblingIndex(int index) {
    if (device_->headless()) return;  // the order among siblings is what draws on top
    auto& sibs = parent_ ? parent_->children_ : device_->roots_;
    const int from = siblingIndex();
    if (from < 0) return;
    index = std::clamp(index, 0, static_cast<int>(sibs.size()) - 1);
    if (index == from) return;
    // The index is the final position, with no correction after the erase: moving A from 0 to 2 in
    // A, B, C leaves B, C, and inserting at 2 gives B, C, A.
    auto owned = std::move(sibs[from]);
    sibs.erase(sibs.begin() + from);
    sibs.insert(sibs.begin() + index, std::move(owned));
}

void SceneObject::setAsLastSibling() {
    setSiblingIndex(static_cast<int>(parent_ ? parent_->children_.size() : device_->roots_.size()) - 1);
}

void SceneObject::setAsFirstSibling() { setSiblingIndex(0); }

float SceneObject::worldRotationRadians() const {
    float deg = 0;
    for (const SceneObject* o = this; o; o = o->parent_) deg += o->transform_.rotation;
    return deg * std::numbers::pi_v<float> / 180.f;
}

Vec2 SceneObject::worldScale2() const {
    Vec2 s{1, 1};
    for (const SceneObject* o = this; o; o = o->parent_) {
        s.x *= o->transform_.scale.x;
        s.y *= o->transform_.scale.y;
    }
    return s;
}

Vec2 SceneObject::localToWorld(Vec2 local) const {
    // A point in this object's own space: scale, turn, then move by this object's position.
    Vec2 p = local;
    // With scale 2, rotation 90 and position (10, 0), the point (1, 0) becomes (2, 0), then (0,
    // 2), then (10, 2). The result is in the parent's space, where the next round starts.
    for (const SceneObject* o = this; o; o = o->parent_) {
        const auto& t = o->transform_;
        p = {p.x * t.scale.x, p.y * t.scale.y};
        if (t.rotation != 0) {
            const float r = t.rotation * std::numbers::pi_v<float> / 180.f;
            const float c = std::cos(r), s = std::sin(r);
            p = {p.x * c - p.y * s, p.x * s + p.y * c};
        }
        p = p + t.position;
    }
    return p;
}

// The object's own position is already in its parent's space, so the walk starts at the parent.
Vec2 SceneObject::worldPosition() const {
    return parent_ ? parent_->localToWorld(transform_.position) : transform_.position;
}

Vec2 SceneObject::worldToLocal(Vec2 world) const {
    // Into the parent's space first, then undo this object's own move, turn and scale.
    Vec2 p = parent_ ? parent_->worldToLocal(world) : world;
    const auto& t = transform_;
    p = p - t.position;
    if (t.rotation != 0) {
        const float r = -t.rotation * std::numbers::pi_v<float> / 180.f;
        const float c = std::cos(r), s = std::sin(r);
        p = {p.x * c - p.y * s, p.x * s + p.y * c};
    }
    // A zero scale cannot be undone, so that axis gives 0 instead of dividing by zero.
    return {t.scale.x != 0 ? p.x / t.scale.x : 0.f, t.scale.y != 0 ? p.y / t.scale.y : 0.f};
}

void SceneObject::setWorldPosition(Vec2 p) { transform_.position = parent_ ? parent_->worldToLocal(p) : p; }

void SceneObject::adoptComponent(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.attach(*this);
    // Listed before runCreate, so creation code that looks through this object's components finds
    // the new one too.
    components_.push_back(std::move(c));
    device_->noteTreeEdit();
    if (live_ && activeInHierarchy()) {
        ref.runCreate();
        ref.refreshEnabledState();
    } else {
        unsettle();
    }
}

void SceneObject::goLive() {
    // Pass 1: everything in the subtree is live; pass 2: create; pass 3: enable. The
    // passes go over the objects as they were when it began.
    const std::uint64_t editsBefore = device_->treeEdits_;
    Device::ObjectList order(*device_);
    collectGoingLive(order.list);
    // Inactive objects are passed over here and remain unsettled if they have components waiting,
    // so activating them later comes back to this pass. The index loop re-reads the size because a
    // component added during creation can move the vector's storage.
    for (SceneObject* o : order.list)
        if (o->activeInHierarchy())
            for (std::size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->runCreate();
    for (SceneObject* o : order.list)
        for (std::size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->refreshEnabledState();
    // Objects added or moved meanwhile are not in the list: leave the marks as they are.
    if (device_->treeEdits_ == editsBefore) noteSettled(order.list);
}

// Inactive objects become live as well; only the creation of their components waits.
void SceneObject::collectGoingLive(std::vector<SceneObject*>& order) {
    live_ = true;
    order.push_back(this);
    for (const auto& c : children_) c->collectGoingLive(order);
}

void SceneObject::noteSettled(const std::vector<SceneObject*>& order) {
    // Children come after their parent in the list, so going backwards sees them first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        SceneObject& o = **it;
        bool settled = o.live_;
        // A destroyed component counts as done, since there is nothing left to create for it. One
        // waiting component unsettles its object and the ancestors in the list, while a finished
        // sibling branch stays settled.
        for (const auto& c : o.components_) settled = settled && (c->created_ || c->destroyed_);
        for (const auto& child : o.children_) settled = settled && child->settled_;
        o.settled_ = settled;
    }
}

void SceneObject::refreshSubtreeEnabled() {
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->refreshEnabledState();
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshSubtreeEnabled();
}

void SceneObject::destroySubtree() {
    for (auto& c : children_) c->destroySubtree();
    for (auto& c : components_) c->runDestroy();
}

}  // namespace platform
