#pragma once
// One phone: its scene, clock, scheduler, random generator, preferences and the objects
// the game treats as process-wide. Several devices can live in one process (tests, the
// simulator); each frame step makes its device the current one.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FrameClock.hpp"
#include "platform/Preferences.hpp"
#include "platform/Random.hpp"
#include "platform/SceneObject.hpp"
#include "platform/SceneRegistry.hpp"
#include "platform/Scheduler.hpp"

namespace platform {

class Device {
public:
    struct Options {
        std::string name = "device";
        std::uint64_t seed = 1;
        std::filesystem::path dataDir;  // empty: preferences in memory only
        // Nobody looks at this device (the simulator): work that only changes what would
        // be drawn, such as the draw order, is skipped.
        bool headless = false;
    };
    static constexpr double kDefaultFrame = 1.0 / 60.0;

    Device();
    explicit Device(Options options);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The device whose frame is running, or the one made current by a Scope. Asked many
    // times a frame, so answered here without a call.
    static Device& current() {
        if (!current_) noCurrentDevice();
        return *current_;
    }
    static Device* currentOrNull() { return current_; }
    class Scope {
    public:
        explicit Scope(Device& d) : previous_(current_) { current_ = &d; }
        ~Scope() { current_ = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Device* previous_;
    };

    const std::string& name() const { return options_.name; }
    // Distinct for every device the process ever makes.
    std::uint64_t serial() const { return serial_; }
    const std::filesystem::path& dataDir() const { return options_.dataDir; }
    bool headless() const { return options_.headless; }

    // Clock and frame loop.
    const FrameClock& clock() const { return clock_; }
    double time() const { return clock_.time; }
    double deltaTime() const { return clock_.deltaTime; }
    void setTimeScale(double scale) { clock_.timeScale = scale; }
    void step(double frameSeconds = kDefaultFrame);
    // Virtual time: steps frames of `frameSeconds` until `seconds` have passed.
    void runFor(double seconds, double frameSeconds = kDefaultFrame);
    // Steps until `done` holds or `timeoutSeconds` pass; answers whether it held.
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds, double frameSeconds = kDefaultFrame);
    // The length of the next frame in virtual time: `motionFrame` while something waits
    // frame by frame (a glide), else a jump to the next due timer, at most `maxJump`.
    double idleAwareFrame(double motionFrame, double maxJump) const;
    // Runs in the input phase of the next frame.
    void postInput(std::function<void()> input);

    // Scene tree.
    SceneObject& createRoot(std::string name);
    // Builds a subtree (or a whole scene) so that it goes live only when `build` returns.
    void build(const std::function<void()>& build);
    // Builds `prefab` as a new child of `parent` and brings it to life.
    SceneObject& instantiate(SceneObject& parent, std::string name, const std::function<void(SceneObject&)>& prefab);
    void keepAcrossLoads(SceneObject& root);
    void destroy(SceneObject& object);  // at the end of the frame
    void destroyImmediate(SceneObject& object);
    std::vector<SceneObject*> roots() const;
    // First active object with this name, searching every root.
    SceneObject* findActive(std::string_view name) const;
    // The same, inactive objects included.
    SceneObject* findAnywhere(std::string_view name) const;
    // "Root/Child/..." from a root, or a name that is unique among all objects.
    SceneObject* findPath(std::string_view path) const;
    template <class T>
    T* findComponent(bool includeInactive = false) const {
        for (auto* r : roots())
            if (T* t = r->getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* r : roots()) r->collectInChildren<T>(out, includeInactive);
        return out;
    }

    // Scenes by name or build index; a load happens at the end of the frame.
    SceneRegistry& sceneRegistry() { return registry_; }
    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    const std::string& activeScene() const { return activeScene_; }
    // How many scenes have been loaded: a cheap way to tell that the scene changed.
    std::uint64_t sceneLoads() const { return sceneLoads_; }
    bool sceneLoadPending() const { return pendingScene_.has_value(); }

    Scheduler& scheduler() { return scheduler_; }
    Random& random() { return random_; }
    Preferences& preferences() { return preferences_; }

    // Per-device singletons, created on first use and destroyed with the device.
    template <class T>
    T& service() {
        if (T* t = findService<T>()) return *t;
        return installNewService<T>();
    }
    template <class T>
    T* findService() const {
        const ServiceKey key = serviceKey<T>();
        return key < serviceSlots_.size() ? static_cast<T*>(serviceSlots_[key]) : nullptr;
    }
    template <class T>
    T& installService(std::unique_ptr<T> object) {
        T* raw = object.get();
        const ServiceKey key = serviceKey<T>();
        removeService(key);
        services_.push_back({key, std::shared_ptr<void>(std::move(object))});
        if (serviceSlots_.size() <= key) serviceSlots_.resize(key + 1, nullptr);
        serviceSlots_[key] = raw;
        return *raw;
    }

private:
    friend class SceneObject;
    friend class Component;
    // Out of the lookup's way, so that a lookup that finds its service stays a few instructions.
    template <class T>
    [[gnu::noinline, gnu::cold]] T& installNewService() {
        return installService(std::make_unique<T>());
    }
    static constinit inline thread_local Device* current_ = nullptr;
    [[noreturn]] static void noCurrentDevice();
    // A small number per service type, handed out on first use: services are looked up
    // many times a frame, so each lookup is one index into `serviceSlots_`.
    using ServiceKey = std::size_t;
    static ServiceKey nextServiceKey();
    template <class T>
    static ServiceKey serviceKey() {
        static const ServiceKey key = nextServiceKey();
        return key;
    }
    struct ServiceEntry {
        ServiceKey type;
        std::shared_ptr<void> object;
    };
    void removeService(ServiceKey type);
    // A list of objects lent for one pass over a subtree and given back after it: passes
    // run inside each other's callbacks, so each needs its own, and none allocates anew.
    struct ObjectList {
        explicit ObjectList(Device& device);
        ~ObjectList();
        ObjectList(const ObjectList&) = delete;
        ObjectList& operator=(const ObjectList&) = delete;
        Device& device;
        std::vector<SceneObject*> list;
    };
    void noteTreeEdit() { ++treeEdits_; }
    std::unique_ptr<SceneObject> detachRoot(SceneObject& root);
    void noteBuilt(SceneObject& object);
    void forgetObject(SceneObject& object);
    int rootIndex(const SceneObject& root) const;
    bool building() const { return buildDepth_ > 0; }
    void registerEnabled(Component& c);
    void unregisterEnabled(Component& c);
    void runStartsAndUpdates();
    void processDestroys();
    void processSceneLoad();
    void destroyRootsExceptKept();
    void eraseRoot(SceneObject& root);

    Options options_;
    std::uint64_t serial_;
    FrameClock clock_;
    Scheduler scheduler_;
    Random random_;
    Preferences preferences_;
    SceneRegistry registry_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Component*> updaters_;
    bool updaterSlotsCleared_ = false;  // `updaters_` holds nulls to drop after the pass
    std::vector<Component*> pendingStart_;
    std::vector<std::function<void()>> input_;
    std::vector<ServiceEntry> services_;  // owned, in order of installation
    std::vector<void*> serviceSlots_;     // by service key; null where none is installed
    std::optional<std::string> pendingScene_;
    std::string activeScene_;
    std::uint64_t sceneLoads_ = 0;
    int buildDepth_ = 0;
    std::vector<SceneObject*> doomed_;  // destroyed at the end of the frame
    std::vector<SceneObject*> built_;   // made during the current build
    std::vector<std::vector<SceneObject*>> spareObjectLists_;
    std::uint64_t treeEdits_ = 0;  // objects or components added, moved or removed
};

}  // namespace platform
