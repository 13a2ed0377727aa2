/*
 * Drives a Device frame by frame and checks scene loads, object building, the clock, posted input,
 * services and which device is current. Many tests keep a journal of strings: components and
 * services append a note as they are made, updated or destroyed, and the whole vector is compared,
 * so the order counts as much as the content. Scene loads and posted input wait for a later
 * step(), so state is checked on both sides of it. A journal is declared before the device that
 * writes to it, since teardown adds notes too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Device.hpp"
#include "platform/Lifetime.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

using platform::Component;
using platform::Device;
using platform::Log;
using platform::LogLevel;
using platform::SceneObject;

namespace {

using Journal = std::vector<std::string>;

// Notes "label.create" / "label.destroy"; runs optional actions on every update and on destroy.
class Witness : public Component {
public:
    Witness(Journal& journal, std::string label, std::function<void(Witness&)> onEachUpdate = nullptr,
            std::function<void()> beforeDestroyNote = nullptr)
        : journal_(journal),
          label_(std::move(label)),
          onEachUpdate_(std::move(onEachUpdate)),
          beforeDestroyNote_(std::move(beforeDestroyNote)) {}
    // Null until the first update, then the address of the device that was current in the latest
    // one, for a test to read after the step.
    Device* currentDuringUpdate = nullptr;

protected:
    void onCreate() override { journal_.push_back(label_ + ".create"); }
    void onDestroy() override {
        // The action runs before the note, so an object it destroys gets its note first; the test
        // with two roots counts on that order.
        if (beforeDestroyNote_) beforeDestroyNote_();
        journal_.push_back(label_ + ".destroy");
    }
    void onUpdate() override {
        currentDuringUpdate = &Device::current();
        // Calling an empty std::function throws, so the default null action has to be tested for.
        if (onEachUpdate_) onEachUpdate_(*this);
    }
    bool wantsUpdate() const override { return true; }

private:
    // Held by reference: the journal must outlive the component, since onDestroy() still writes to
    // it.
    Journal& journal_;
    std::string label_;
    std::function<void(Witness&)> onEachUpdate_;
    std::function<void()> beforeDestroyNote_;
};

// Captures warnings and errors; keeps the console quiet.
class LogCapture {
public:
    LogCapture() {
        Log::setConsole(false);
        id_ = Log::addSink([this](LogLevel level, std::string_view, std::string_view message) {
            // Lower levels are dropped so that tests can count lines exactly. The view is copied
            // into a string, which stays valid after the call.
            if (level >= LogLevel::Warn) lines.emplace_back(message);
        });
    }
    ~LogCapture() {
        Log::removeSink(id_);
        Log::setConsole(true);
    }
    // The sink holds this object's address until the destructor removes it, so the capture may be
    // neither copied nor moved.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> lines;

private:
    int id_ = 0;
};

// Registers Menu at index 0, a root with one child, and Board at index 1, a lone root. Each root
// carries a Witness, so a load shows in the journal as a create note and the end of that scene as
// a destroy note.
class SceneLoadTest : public ::testing::Test {
protected:
    SceneLoadTest() {
        device.sceneRegistry().add("Menu", 0, [this](Device& d) {
            SceneObject& canvas = d.createRoot("MenuCanvas");
            canvas.addComponent<Witness>(journal, "menu");
            canvas.addChild("Title");
        });
        device.sceneRegistry().add(
            "Board", 1, [this](Device& d) { d.createRoot("BoardCanvas").addComponent<Witness>(journal, "board"); });
    }
    // Returns the same type as Journal, in the device's own order, so a test can compare both
    // names and order with a Journal literal.
    std::vector<std::string> rootNames() const {
        std::vector<std::string> names;
        for (auto* r : device.roots()) names.push_back(r->name());
        return names;
    }

    Journal journal;  // outlives the device, whose teardown still writes to it
    Device device;
};

// Writes one of two strings, depending on whether an object named Later can be found while
// onCreate() runs. When Later is added after this component, the first string can only come from
// an onCreate() held back until the build ended.
class LiveWhenCreated : public Component {
public:
    explicit LiveWhenCreated(Journal& journal) : journal_(journal) {}

protected:
    void onCreate() override {
        journal_.push_back(device().findAnywhere("Later") ? "sees the object made after it" : "built too early");
    }

private:
    Journal& journal_;
};

// Default construction lets service<Counter>() make one on demand, starting at 0; being an
// aggregate lets a test write Counter{9}.
struct Counter {
    int value = 0;
};

// Notes its own destruction, which makes the order in which a device drops its services visible.
struct Recorded {
    Recorded(Journal& j, std::string n) : journal(j), name(std::move(n)) {}
    ~Recorded() { journal.push_back(name + " gone"); }
    Journal& journal;
    std::string name;
};
// Audio and Network behave alike and differ only in type, which is what a service is stored under:
// a second Audio replaces the first and leaves Network in place.
struct Audio : Recorded {
    using Recorded::Recorded;
};
struct Network : Recorded {
    using Recorded::Recorded;
};

Device::Options named(std::string name) {
    Device::Options options;
    options.name = std::move(name);
    return options;
}

}  // namespace

// ---- scenes ----

TEST_F(SceneLoadTest, LoadHappensAtTheEndOfTheFrameAndReplacesTheScene) {
    device.loadScene("Menu");
    EXPECT_TRUE(device.sceneLoadPending());
    EXPECT_TRUE(device.roots().empty());
    device.step();
    EXPECT_FALSE(device.sceneLoadPending());
    EXPECT_EQ(device.activeScene(), "Menu");
    EXPECT_EQ(rootNames(), Journal{"MenuCanvas"});
    // Drops "menu.create" so that the final comparison covers the second load alone.
    journal.clear();

    device.loadScene(1);
    EXPECT_EQ(rootNames(), Journal{"MenuCanvas"});
    device.step();
    EXPECT_EQ(device.activeScene(), "Board");
    EXPECT_EQ(rootNames(), Journal{"BoardCanvas"});
    // The old scene is torn down before the builder of the new one runs.
    EXPECT_EQ(journal, (Journal{"menu.destroy", "board.create"}));
}

TEST_F(SceneLoadTest, LoadRequestedDuringAFrameLetsThatFrameFinish) {
    device.loadScene("Menu");
    device.step();
    bool menuStillThere = false;
    // The load is requested from inside an update, and Title, a child in the old scene, must still
    // be found right after it. The flag is captured by reference, which holds because MenuCanvas
    // and this component go at the end of the same step.
    device.findAnywhere("MenuCanvas")->addComponent<Witness>(journal, "requester", [&](Witness&) {
        device.loadScene("Board");
        menuStillThere = device.findAnywhere("Title") != nullptr;
    });
    device.step();
    EXPECT_TRUE(menuStillThere);
    EXPECT_EQ(device.activeScene(), "Board");
    EXPECT_EQ(rootNames(), Journal{"BoardCanvas"});
}

TEST_F(SceneLoadTest, KeptRootsSurviveLoads) {
    SceneObject& services = device.createRoot("Services");
    services.addComponent<Witness>(journal, "services");
    device.keepAcrossLoads(services);
    SceneObject& loose = device.createRoot("Loose");
    {
        // The capture ends with this block, so the count covers the refused child alone and not
        // the loads that follow.
        LogCapture log;
        device.keepAcrossLoads(loose.addChild("Child"));
        ASSERT_EQ(log.lines.size(), 1u) << "only roots can be kept";
    }
    // Two loads, because a root that survives the first could still be lost in the second. Loose
    // was not kept and goes with the first.
    device.loadScene("Menu");
    device.step();
    device.loadScene("Board");
    device.step();
    EXPECT_EQ(rootNames(), (Journal{"Services", "BoardCanvas"}));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "services.destroy"), 0);
}

TEST_F(SceneLoadTest, RootTakenDownByAnotherRootDuringTheLoadIsDestroyedOnce) {
    SceneObject* second = nullptr;
    // The lambda captures the pointer variable itself, so it sees the value assigned after First
    // is made; nothing is destroyed before then.
    device.createRoot("First").addComponent<Witness>(journal, "first", nullptr,
                                                     [&] { device.destroyImmediate(*second); });
    second = &device.createRoot("Second");
    second->addComponent<Witness>(journal, "second");
    journal.clear();
    device.loadScene("Board");
    device.step();
    // Second's note comes first because First runs its action before writing its own. A single
    // note for Second shows that the load did not destroy it again.
    EXPECT_EQ(journal, (Journal{"second.destroy", "first.destroy", "board.create"}));
    EXPECT_EQ(rootNames(), Journal{"BoardCanvas"});
}

TEST_F(SceneLoadTest, UnknownSceneIsLoggedAndIgnored) {
    device.loadScene("Menu");
    device.step();
    LogCapture log;
    device.loadScene("Nowhere");
    // Only indices 0 and 1 are registered, so 7 is refused like the unknown name, with one line
    // logged for each.
    device.loadScene(7);
    EXPECT_FALSE(device.sceneLoadPending());
    EXPECT_EQ(log.lines.size(), 2u);
    device.step();
    EXPECT_EQ(device.activeScene(), "Menu");
    EXPECT_EQ(rootNames(), Journal{"MenuCanvas"});

    device.loadScene("Board");
    device.loadScene("Nowhere");
    device.step();
    EXPECT_EQ(device.activeScene(), "Board") << "a refused request leaves the valid one pending";
}

TEST_F(SceneLoadTest, RegisteringAgainReplacesTheNameAndTheIndex) {
    // Board held index 1 and Menu index 0. The new entry takes over Board's name and Menu's index,
    // so both old entries go and loading 0 runs the new builder.
    device.sceneRegistry().add("Board", 0, [](Device& d) { d.createRoot("NewBoard"); });
    EXPECT_FALSE(device.sceneRegistry().has("Menu")) << "index 0 now belongs to the new Board";
    device.loadScene(0);
    device.step();
    EXPECT_EQ(rootNames(), Journal{"NewBoard"});
}

TEST(DeviceBuildTest, BuiltObjectsGoLiveOnlyWhenTheBuildReturns) {
    Journal journal;
    Device device;
    device.build([&] {
        SceneObject& root = device.createRoot("Root");
        root.addComponent<LiveWhenCreated>(journal);
        device.build([&] { root.addChild("Inner"); });  // a nested build does not bring anything to life
        // The nested build has returned, but the outer one is still running, so nothing is live
        // yet.
        EXPECT_FALSE(root.live());
        root.addChild("Later");
    });
    EXPECT_EQ(journal, Journal{"sees the object made after it"});
    EXPECT_TRUE(device.findAnywhere("Inner")->live());
}

TEST(DeviceBuildTest, InstantiateBuildsUnderTheParentAndReturnsTheNewObject) {
    Journal journal;
    Device device;
    SceneObject& parent = device.createRoot("Parent");
    SceneObject& made = device.instantiate(parent, "Pawn", [&](SceneObject& o) {
        o.addComponent<Witness>(journal, "pawn");
        o.addChild("Later");
        o.addComponent<LiveWhenCreated>(journal);
        // The components are attached but not yet created: their onCreate() calls wait for this
        // function to return, then run in the order they were added.
        EXPECT_TRUE(journal.empty());
    });
    EXPECT_EQ(made.path(), "Parent/Pawn");
    EXPECT_EQ(journal, (Journal{"pawn.create", "sees the object made after it"}));
}

// ---- frame loop ----

TEST(DeviceClockTest, RunForAdvancesVirtualTimeByWholeAndPartialFrames) {
    Device device;
    // A frame is 1/60 s unless told otherwise, so one second takes 60 frames.
    device.runFor(1.0);
    EXPECT_EQ(device.clock().frame, 60u);
    EXPECT_NEAR(device.time(), 1.0, 1e-9);

    // 0.05 s in frames of 0.02 gives 0.02, 0.02 and 0.01: three frames, from 60 to 63.
    device.runFor(0.05, 0.02);
    EXPECT_EQ(device.clock().frame, 63u);
    EXPECT_NEAR(device.time(), 1.05, 1e-9);
    EXPECT_NEAR(device.deltaTime(), 0.01, 1e-9) << "the last frame is cut to what was left";

    // The scale changes time() but not realTime: half a second takes real time from 1.05 to 1.55
    // and scaled time from 1.05 to 2.05.
    device.setTimeScale(2);
    device.runFor(0.5);
    EXPECT_NEAR(device.clock().realTime, 1.55, 1e-9);
    EXPECT_NEAR(device.time(), 2.05, 1e-9);
}

TEST(DeviceClockTest, RunUntilStopsWhenTheConditionHoldsOrAtTheTimeout) {
    Device device;
    EXPECT_TRUE(device.runUntil([] { return true; }, 5));
    EXPECT_EQ(device.clock().frame, 0u) << "no frame is run for a condition that already holds";

    EXPECT_TRUE(device.runUntil([&] { return device.clock().frame == 10; }, 5));
    EXPECT_EQ(device.clock().frame, 10u);

    // The timeout counts from the call, not from the start of the clock: 0.5 s is 30 more frames,
    // from 10 to 40.
    EXPECT_FALSE(device.runUntil([] { return false; }, 0.5));
    EXPECT_EQ(device.clock().frame, 40u);
    EXPECT_NEAR(device.clock().realTime, 10.0 / 60 + 0.5, 1e-9);
}

TEST(DeviceClockTest, PostedInputRunsBeforeTheUpdatesOfTheNextFrame) {
    Journal journal;
    Device device;
    device.build([&] {
        device.createRoot("Root").addComponent<Witness>(
            journal, "w", [&](Witness&) { journal.push_back("update " + std::to_string(device.clock().frame)); });
    });
    journal.clear();
    device.postInput([&] {
        journal.push_back("input " + std::to_string(device.clock().frame));
        // Input posted by running input waits for the next frame, so it reports 2, not 1. The
        // frame number has already gone up when input runs.
        device.postInput([&] { journal.push_back("follow-up " + std::to_string(device.clock().frame)); });
    });
    EXPECT_TRUE(journal.empty());
    device.step();
    device.step();
    EXPECT_EQ(journal, (Journal{"input 1", "update 1", "follow-up 2", "update 2"}));
}

TEST(DeviceClockTest, LifetimeDestroysItsObjectAfterItsTime) {
    Device device;
    device.build([&] { device.createRoot("Spark").addComponent<platform::Lifetime>(0.5); });
    device.step();  // starts at 1/60
    // The life counts from the first step at 1/60. This brings the clock to 0.5 and the age to 0.5
    // - 1/60, one frame short; the next step makes the age 0.5 and the object goes.
    device.runFor(0.5 - 1.0 / 60);
    EXPECT_NE(device.findAnywhere("Spark"), nullptr);
    device.step();
    EXPECT_EQ(device.findAnywhere("Spark"), nullptr);
}

// ---- several devices ----

TEST(DeviceServicesTest, EachDeviceHasItsOwnServices) {
    Device a(named("a"));
    Device b(named("b"));
    // findService() only looks and gives null when there is none; service() makes the missing one.
    EXPECT_EQ(a.findService<Counter>(), nullptr);
    a.service<Counter>().value = 3;
    EXPECT_EQ(&a.service<Counter>(), a.findService<Counter>());
    EXPECT_EQ(a.service<Counter>().value, 3);
    EXPECT_EQ(b.service<Counter>().value, 0);

    b.installService(std::make_unique<Counter>(Counter{9}));
    EXPECT_EQ(b.service<Counter>().value, 9);
    EXPECT_EQ(a.service<Counter>().value, 3);
}

TEST(DeviceServicesTest, ServicesGoWithTheirDeviceLatestFirst) {
    Journal journal;
    {
        Device device;
        device.installService(std::make_unique<Audio>(journal, "audio"));
        // Counter writes no note, so it does not show in the expected journal.
        device.service<Counter>();
        device.installService(std::make_unique<Network>(journal, "network"));
        // The replacement counts as the latest service rather than taking over the first Audio's
        // place, so at teardown it goes before network.
        device.installService(std::make_unique<Audio>(journal, "second audio"));
        EXPECT_EQ(journal, Journal{"audio gone"}) << "installing again replaces";
        journal.clear();
    }
    EXPECT_EQ(journal, (Journal{"second audio gone", "network gone"}));
}

TEST(DeviceCurrentTest, EachStepMakesItsDeviceCurrentAndScopesRestore) {
    // Currency is shared by the whole process, so a device left current by an earlier test would
    // spoil the checks below.
    ASSERT_EQ(Device::currentOrNull(), nullptr);
    {
        Journal unused;
        Device a(named("a"));
        Device b(named("b"));
        EXPECT_EQ(&Device::current(), &a) << "the first device is current until another is made so";
        Witness* inA = nullptr;
        Witness* inB = nullptr;
        a.build([&] { inA = &a.createRoot("A").addComponent<Witness>(unused, "a"); });
        b.build([&] { inB = &b.createRoot("B").addComponent<Witness>(unused, "b"); });
        // Stepped in the opposite order to creation, while a is current outside the steps, so inB
        // can only have seen b if the step itself made b current.
        b.step();
        a.step();
        EXPECT_EQ(inA->currentDuringUpdate, &a);
        EXPECT_EQ(inB->currentDuringUpdate, &b);
        EXPECT_EQ(&Device::current(), &a);

        {
            Device::Scope outer(b);
            EXPECT_EQ(&Device::current(), &b);
            {
                Device::Scope inner(a);
                EXPECT_EQ(&Device::current(), &a);
            }
            EXPECT_EQ(&Device::current(), &b);
            a.step();
            EXPECT_EQ(&Device::current(), &b) << "a step restores the device that was current";
        }
        EXPECT_EQ(&Device::current(), &a);
    }
    EXPECT_EQ(Device::currentOrNull(), nullptr) << "a destroyed device is never left current";

    // With none current, the next device made becomes current, just as the first one did.
    Device later(named("later"));
    EXPECT_EQ(&Device::current(), &later);
}
