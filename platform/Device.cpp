/*
 * Runs one simulated device: its clock, input, scene tree, services and scene changes. Everything
 * advances through step(), which moves the clock, delivers input, runs starts and updates, then
 * the scheduler, and only then destroys objects and changes scene. Requests such as destroy() and
 * loadScene() are therefore just recorded and carried out at the end of the frame. Objects made
 * inside build() stay dormant until the outermost build ends and then go live together. Work is
 * done under a Scope, so code that asks for the current device finds this one.
 */
#include "platform/Device.hpp"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/Keyboard.hpp"
#include "platform/Log.hpp"

namespace platform {

namespace {

std::uint64_t nextSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

// With no data folder the path stays empty; joining the two would name a file in the working
// directory.
std::filesystem::path preferencesFile(const std::filesystem::path& dataDir) {
    return dataDir.empty() ? std::filesystem::path{} : dataDir / "preferences.txt";
}

void installLogTag() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Installed once for the process, but it looks up the current device at each call, so the tag
    // follows whichever device is running.
    Log::setTagProvider([]() -> std::string_view {
        Device* d = Device::currentOrNull();
        return d ? std::string_view{d->name()} : std::string_view{};
    });
}
}  // namespace

Device::Device() : Device(Options{}) {}

Device::Device(Options options)
    : options_(std::move(options)),
      serial_(nextSerial()),
      scheduler_(clock_),
      random_(options_.seed),
      preferences_(preferencesFile(options_.dataDir)) {
    installLogTag();
    // Only fills a vacancy: a second device does not displace the one that is already current.
    if (!current_) current_ = this;
}

Device::~Device() {
    {
        Scope scope(*this);
        // Every root is torn down before any is freed, and before the services go, so closing
        // callbacks can still reach both.
        for (auto& r : roots_) r->destroySubtree();
        roots_.clear();
        // Services go in reverse order of creation: later ones may refer to earlier ones.
        while (!services_.empty()) {
            // Out of the list before it goes, as a lookup from its own destructor expects.
            std::shared_ptr<void> last = std::move(services_.back().object);
            serviceSlots_[services_.back().type] = nullptr;
            services_.pop_back();
        }
    }
    // After the scope has restored the previous device, which may have been this one.
    if (current_ == this) current_ = nullptr;
}

void Device::noCurrentDevice() {
    Log::error("no current device");
    // Callers need a device to go on with, so there is nothing to return here.
    std::terminate();
}

Device::ServiceKey Device::nextServiceKey() {
    static std::atomic<ServiceKey> last{0};
    // Keys start at 0 and serve as indexes into serviceSlots_.
    return last++;
}

void Device::removeService(ServiceKey type) {
    // The slot vector may be shorter than the key, in which case there is no slot to clear.
    if (type < serviceSlots_.size()) serviceSlots_[type] = nullptr;
    std::erase_if(services_, [&](const ServiceEntry& s) { return s.type == type; });
}

// ---- frame loop ----

void Device::step(double frameSeconds) {
    Scope scope(*this);
    clock_.frame += 1;
    clock_.unscaledDeltaTime = frameSeconds;
    // At a timeScale of 0.5 a frame of 0.02 moves time by 0.01 and realTime by the full 0.02.
    clock_.deltaTime = frameSeconds * clock_.timeScale;
    clock_.time += clock_.deltaTime;
    clock_.realTime += frameSeconds;

    if (!input_.empty()) {
        // Taken out first, so input posted by one of these handlers waits for the next frame and
        // the loop's vector cannot grow under it.
        auto input = std::move(input_);
        input_.clear();
        for (auto& i : input) i();
    }

    runStartsAndUpdates();
    scheduler_.runDue();
    scheduler_.runEndOfFrame();
    // Destruction and scene change come after all updates and scheduled work, so no object is
    // freed by them while its own callback is still running. The scene change is last and finds
    // the doomed objects gone.
    processDestroys();
    processSceneLoad();
    if (auto* keys = findService<Keyboard>()) keys->forgetUnread();
}

void Device::runFor(double seconds, double frameSeconds) {
    // Measured in realTime, so a timeScale of 0 cannot stall the loop. One second in frames of 0.3
    // takes three full frames and one of 0.1; the tiny tolerance in the test prevents an extra
    // frame from rounding.
    const double end = clock_.realTime + seconds;
    while (clock_.realTime + 1e-9 < end) step(std::min(frameSeconds, end - clock_.realTime));
}

bool Device::runUntil(const std::function<bool()>& done, double timeoutSeconds, double frameSeconds) {
    const double end = clock_.realTime + timeoutSeconds;
    while (true) {
        {
            // The condition is asked before each frame and once more after the last, so even a
            // timeout of 0 checks it once.
            Scope scope(*this);
            if (done()) return true;
        }
        if (clock_.realTime + 1e-9 >= end) return false;
        step(std::min(frameSeconds, end - clock_.realTime));
    }
}

// Chooses the length of the next frame. Waiting input, starts, a scene change or frame-driven
// scheduler work calls for a normal frame; otherwise the clock may jump to the next wake. At time
// 10 with a wake at 12.5, a maxJump of 5 gives 2.5 and a maxJump of 1 gives 1. A wake already due
// gives kShortest, so time still moves forward.
double Device::idleAwareFrame(double motionFrame, double maxJump) const {
    constexpr double kShortest = 1e-4;
    if (!input_.empty() || !pendingStart_.empty() || pendingScene_) return motionFrame;
    const auto wake = scheduler_.nextWake();
    if (wake.frameDriven) return motionFrame;
    if (!wake.at) return maxJump;
    return std::clamp(*wake.at - clock_.time, kShortest, maxJump);
}

void Device::postInput(std::function<void()> input) { input_.push_back(std::move(input)); }

void Device::registerEnabled(Component& c) {
    // A component enabled again after it has started goes back only to the update list.
    if (!c.started_) {
        pendingStart_.push_back(&c);
        c.inStartList_ = true;
    }
    if (c.wantsUpdate()) {
        updaters_.push_back(&c);
        c.inUpdateList_ = true;
    }
}

void Device::unregisterEnabled(Component& c) {
    // Slots are cleared, not erased, so a frame pass over the lists stays valid.
    if (std::exchange(c.inStartList_, false))
        std::replace(pendingStart_.begin(), pendingStart_.end(), &c, static_cast<Component*>(nullptr));
    if (std::exchange(c.inUpdateList_, false)) {
        std::replace(updaters_.begin(), updaters_.end(), &c, static_cast<Component*>(nullptr));
        // Tells runStartsAndUpdates() that there are empty slots to squeeze out once its pass is
        // over.
        updaterSlotsCleared_ = true;
    }
}

void Device::runStartsAndUpdates() {
    if (!pendingStart_.empty()) {
        // Walked by index because onStart may enable further components, which are appended and
        // can move the vector's storage. They are started in this same pass.
        for (std::size_t i = 0; i < pendingStart_.size(); ++i)
            if (Component* c = pendingStart_[i]) {
                // Taken off the list before the call, so a component that disables itself in
                // onStart has no entry left to look for.
                pendingStart_[i] = nullptr;
                c->inStartList_ = false;
                c->runStart();
            }
        std::erase(pendingStart_, nullptr);
    }
    // The count is fixed up front: a component enabled during an update gets its first update in
    // the next frame, after its onStart.
    const std::size_t count = updaters_.size();
    for (std::size_t i = 0; i < count && i < updaters_.size(); ++i)
        if (Component* c = updaters_[i]; c && c->started_) c->runUpdate();
    // Squeezed only now, since erasing during the loop would shift the entries and skip some.
    if (std::exchange(updaterSlotsCleared_, false)) std::erase(updaters_, nullptr);
}

// ---- scene tree ----

SceneObject& Device::createRoot(std::string name) {
    auto root = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& ref = *root;
    roots_.push_back(std::move(root));
    noteTreeEdit();
    // During a build the root is only noted and goes live with the rest; outside one it is live at
    // once, before it has any components.
    if (building()) {
        noteBuilt(ref);
    } else {
        ref.live_ = true;
        ref.settled_ = true;  // nothing in it yet
    }
    return ref;
}

Device::ObjectList::ObjectList(Device& d) : device(d) {
    if (d.spareObjectLists_.empty()) return;
    list = std::move(d.spareObjectLists_.back());
    d.spareObjectLists_.pop_back();
}

Device::ObjectList::~ObjectList() {
    // Emptied but with its storage kept, so the next user avoids an allocation. Nested uses each
    // take a list of their own.
    list.clear();
    device.spareObjectLists_.push_back(std::move(list));
}

void Device::build(const std::function<void()>& build) {
    Scope scope(*this);
    ++buildDepth_;
    build();
    // Only the outermost build brings objects to life; an inner one leaves its objects in built_
    // for it.
    if (buildDepth_ > 1) {
        --buildDepth_;
        return;
    }
    // Bring to life every built subtree whose top hangs from a live object or is a root.
    // Still counted as building, so objects freed meanwhile leave the list.
    for (std::size_t i = 0; i < built_.size(); ++i) {
        SceneObject* o = built_[i];
        if (!o->live_ && (!o->parent_ || o->parent_->live_)) o->goLive();
    }
    built_.clear();
    --buildDepth_;
}

void Device::noteBuilt(SceneObject& object) { built_.push_back(&object); }

SceneObject& Device::instantiate(SceneObject& parent, std::string name,
                                 const std::function<void(SceneObject&)>& prefab) {
    // The prefab fills the object inside a build, so its components wake only when the whole
    // subtree stands. Called within another build, the object returned is not yet live.
    SceneObject* made = nullptr;
    build([&] {
        made = &parent.addChild(std::move(name));
        prefab(*made);
    });
    return *made;
}

void Device::keepAcrossLoads(SceneObject& object) {
    // Scene changes look at the flag on roots alone, so on a child it would have no effect.
    if (object.parent()) {
        Log::warn(cat("only a root object can be kept across scene loads: ", object.path()));
        return;
    }
    object.keepAcrossLoads_ = true;
}

void Device::destroy(SceneObject& object) {
    // A second request in the same frame is ignored, so an object is listed at most once.
    if (object.destroyRequested_) return;
    object.destroyRequested_ = true;
    doomed_.push_back(&object);
}

void Device::destroyImmediate(SceneObject& object) {
    Scope scope(*this);
    // Torn down while still attached, then taken from its parent or the roots, which frees it. The
    // caller's reference is dead afterwards.
    object.destroySubtree();
    if (SceneObject* p = object.parent()) {
        p->detachChild(object);  // the returned owner frees it
    } else {
        eraseRoot(object);
    }
}

void Device::processDestroys() {
    // A doomed object leaves the list when it is freed, so an onDestroy that destroys
    // another doomed object, or its parent's destruction, never leaves a stale entry.
    // In the order they were doomed.
    while (!doomed_.empty()) {
        SceneObject* next = doomed_.front();
        doomed_.erase(doomed_.begin());
        // The entry is already off the list, so the flag goes too; forgetObject() then has nothing
        // to search for unless the teardown asks for destruction again.
        next->destroyRequested_ = false;
        destroyImmediate(*next);
    }
}

// Removes the pointers to an object that is going away from the two lists that hold them without
// owning it; the flag and the build depth spare needless searches.
void Device::forgetObject(SceneObject& object) {
    if (object.destroyRequested_) std::erase(doomed_, &object);
    if (building()) std::erase(built_, &object);
}

std::unique_ptr<SceneObject> Device::detachRoot(SceneObject& root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == &root; });
    if (it == roots_.end()) return nullptr;
    // Ownership passes to the caller, who may keep the root or let it be freed; an object that is
    // not a root gives nullptr.
    auto owned = std::move(*it);
    roots_.erase(it);
    noteTreeEdit();
    return owned;
}

// Dropping the returned owner is what frees the root.
void Device::eraseRoot(SceneObject& root) { detachRoot(root); }

int Device::rootIndex(const SceneObject& root) const {
    for (std::size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i].get() == &root) return static_cast<int>(i);
    return -1;
}

std::vector<SceneObject*> Device::roots() const {
    std::vector<SceneObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_) out.push_back(r.get());
    return out;
}

SceneObject* Device::findActive(std::string_view name) const {
    for (const auto& r : roots_)
        if (SceneObject* f = r->findInSubtree(name, false)) return f;
    return nullptr;
}

SceneObject* Device::findAnywhere(std::string_view name) const {
    for (const auto& r : roots_)
        if (SceneObject* f = r->findInSubtree(name, true)) return f;
    return nullptr;
}

// With a slash, the first part must name a root and the rest is looked up beneath it, trying each
// root of that name in turn. Without one, the name is sought in the whole tree, inactive objects
// included, and must be unique: two objects with the same name give nullptr.
SceneObject* Device::findPath(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    if (slash != std::string_view::npos) {
        for (const auto& r : roots_)
            if (r->name() == first)
                if (SceneObject* f = r->find(path.substr(slash + 1))) return f;
        return nullptr;
    }
    SceneObject* found = nullptr;
    int count = 0;
    std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
        if (o.name() == path) {
            found = &o;
            ++count;
        }
        for (auto& c : o.children_) visit(*c);
    };
    for (const auto& r : roots_) visit(*r);
    return count == 1 ? found : nullptr;
}

// ---- scenes ----

void Device::loadScene(std::string_view name) {
    // Checked at the time of the call, so an unknown name leaves an earlier request standing. Of
    // several valid requests in a frame the last one wins.
    if (!registry_.has(name)) {
        Log::error(cat("no scene named '", name, "' is registered"));
        return;
    }
    pendingScene_ = std::string(name);
}

void Device::loadScene(int buildIndex) {
    if (auto name = registry_.nameOf(buildIndex)) {
        pendingScene_ = *name;
    } else {
        Log::error(cat("no scene has build index ", buildIndex));
    }
}

void Device::destroyRootsExceptKept() {
    // A snapshot, because each destruction changes roots_. The pointers are only compared, not
    // followed, until the root is found to be still there.
    std::vector<const SceneObject*> doomed;
    for (auto& r : roots_)
        if (!r->keepAcrossLoads_) doomed.push_back(r.get());
    for (const SceneObject* d : doomed) {
        // An earlier root's onDestroy may have destroyed this one already.
        auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == d; });
        if (it != roots_.end()) destroyImmediate(**it);
    }
}

void Device::processSceneLoad() {
    if (!pendingScene_) return;
    const std::string name = std::move(*pendingScene_);
    // Cleared before anything is destroyed or built, so a loadScene() made by an onDestroy or by
    // the builder survives as the request for the next frame.
    pendingScene_.reset();
    const SceneRegistry::Builder* found = registry_.builder(name);
    if (!found) return;
    const SceneRegistry::Builder builder = *found;  // a builder may register scenes itself
    // The old roots go before the builder runs, so the new scene finds only the kept ones.
    destroyRootsExceptKept();
    activeScene_ = name;
    ++sceneLoads_;
    Log::info(cat("scene '", name, "' loaded"));
    // Wrapped in a build so that the scene's objects go live together, after the builder has
    // finished wiring them.
    build([&] { builder(*this); });
}

}  // namespace platform
