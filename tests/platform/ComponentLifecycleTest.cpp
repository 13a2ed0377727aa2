/*
 * Pins down the order in which components are created, enabled, started, updated, disabled and
 * destroyed. Probe components write each callback into a shared journal; a test builds or changes
 * a scene, steps the device, and compares the entries gathered since the last take(). Creating and
 * enabling follow from building or activating objects, whereas starts and updates come only from a
 * step. The tests also cover objects that are hidden, moved, spawned during an update or destroyed
 * in the middle of a frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Device.hpp"
#include "platform/SceneObject.hpp"

using platform::Component;
using platform::Device;
using platform::SceneObject;

namespace {

using Journal = std::vector<std::string>;

// Writes "label.callback" for every lifecycle callback it receives.
class Probe : public Component {
public:
    // Passing false for updates makes wantsUpdate() answer no, which leaves the other callbacks as
    // they are.
    Probe(Journal& journal, std::string label, bool updates = true)
        : journal_(journal), label_(std::move(label)), updates_(updates) {}

protected:
    void onCreate() override { note("create"); }
    void onFirstEnable() override { note("firstEnable"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void onUpdate() override { note("update"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    bool wantsUpdate() const override { return updates_; }

private:
    void note(const char* what) { journal_.push_back(label_ + "." + what); }
    // Held by reference, so the journal must outlive the probe, whose onDestroy still writes to
    // it.
    Journal& journal_;
    std::string label_;
    bool updates_;
};

// Runs `action` from its first update, once.
class OnFirstUpdate : public Component {
public:
    explicit OnFirstUpdate(std::function<void()> action) : action_(std::move(action)) {}

protected:
    void onUpdate() override {
        // The action is moved into a local before it runs. That makes it run once, and it keeps
        // the function alive even if it destroys this component.
        if (auto a = std::exchange(action_, nullptr)) a();
    }
    bool wantsUpdate() const override { return true; }

private:
    std::function<void()> action_;
};

// Gives each test a fresh device and journal. The root and child pointers are set by the test or
// by buildPair, and they dangle once the object has been destroyed.
class LifecycleTest : public ::testing::Test {
protected:
    // Root(a) with Child(b) under it, built as one subtree.
    void buildPair() {
        device.build([&] {
            root = &device.createRoot("Root");
            root->addComponent<Probe>(journal, "a");
            child = &root->addChild("Child");
            child->addComponent<Probe>(journal, "b");
            EXPECT_TRUE(journal.empty()) << "nothing may run while the subtree is being built";
        });
    }
    // Returns the entries and leaves the journal empty, so each check sees only what happened
    // since the one before.
    Journal take() { return std::exchange(journal, {}); }

    Journal journal;  // outlives the device, whose teardown still writes to it
    Device device;
    SceneObject* root = nullptr;
    SceneObject* child = nullptr;
};

}  // namespace

TEST_F(LifecycleTest, BuiltSubtreeIsCreatedBeforeAnyEnableAndStartsOnTheNextStep) {
    buildPair();
    // The whole subtree is created first, so an enable callback can rely on its neighbours having
    // been created. Then each component gets firstEnable and enable together, parent before child.
    EXPECT_EQ(take(), (Journal{"a.create", "b.create", "a.firstEnable", "a.enable", "b.firstEnable", "b.enable"}));

    device.step();
    // Both starts come before the first update, so no update here meets a component that has not
    // started.
    EXPECT_EQ(take(), (Journal{"a.start", "b.start", "a.update", "b.update"}));
    device.step();
    EXPECT_EQ(take(), (Journal{"a.update", "b.update"}));
}

TEST_F(LifecycleTest, DeactivatingAnAncestorDisablesTheSubtreeAndReactivatingEnablesItOnly) {
    buildPair();
    device.step();
    take();

    root->setActive(false);
    EXPECT_EQ(take(), (Journal{"a.disable", "b.disable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag stays set. Only the state worked out through its ancestors changes,
    // which is why showing the root again brings the child back.
    EXPECT_TRUE(child->activeSelf());
    device.step();
    EXPECT_TRUE(take().empty()) << "an inactive subtree gets no updates";

    root->setActive(true);
    EXPECT_EQ(take(), (Journal{"a.enable", "b.enable"})) << "no second create, firstEnable or start";
    device.step();
    EXPECT_EQ(take(), (Journal{"a.update", "b.update"}));
}

TEST_F(LifecycleTest, ComponentsOfAnInactiveObjectAreCreatedWhenItIsFirstActivated) {
    device.build([&] {
        root = &device.createRoot("Root");
        child = &root->addChild("Hidden");
        // Hidden before the probe is added, so even the create callback has to wait for the first
        // activation.
        child->setActive(false);
        child->addComponent<Probe>(journal, "h");
    });
    device.step();
    EXPECT_TRUE(take().empty());

    child->setActive(true);
    EXPECT_EQ(take(), (Journal{"h.create", "h.firstEnable", "h.enable"}));
    device.step();
    EXPECT_EQ(take(), (Journal{"h.start", "h.update"}));

    child->setActive(false);
    child->setActive(true);
    // Showing it a second time repeats only the enable, because create, firstEnable and start
    // belong to the first time.
    EXPECT_EQ(take(), (Journal{"h.disable", "h.enable"}));
}

TEST_F(LifecycleTest, ActivatingAParentCreatesEveryWaitingDescendantBeforeEnablingAny) {
    device.build([&] {
        root = &device.createRoot("Root");
        // The order must match that of a subtree built active: both creates first, then the
        // enables from the parent down.
        root->setActive(false);
        root->addComponent<Probe>(journal, "a");
        root->addChild("Child").addComponent<Probe>(journal, "b");
    });
    EXPECT_TRUE(take().empty());
    root->setActive(true);
    EXPECT_EQ(take(), (Journal{"a.create", "b.create", "a.firstEnable", "a.enable", "b.firstEnable", "b.enable"}));
}

// A subtree that has come fully to life skips the create pass when it is shown again; what
// joins it later in a hidden part must still wake when an ancestor is activated.
TEST_F(LifecycleTest, WhatJoinsAWokenSubtreeWhileHiddenWakesWhenAnAncestorIsShown) {
    // Each arrival puts a probe called "late" under the given object and leaves the root inactive,
    // with the probe still not created.
    const std::vector<std::pair<const char*, std::function<void(SceneObject&)>>> arrivals = {
        {"a component on a hidden object",
         [&](SceneObject& at) {
             SceneObject& hidden = at.addChild("Hidden");
             hidden.setActive(false);
             hidden.addComponent<Probe>(journal, "late");
             // The root has to be hidden before this object is activated, otherwise the probe
             // would wake at once.
             root->setActive(false);
             hidden.setActive(true);
         }},
        {"an object built while the subtree is hidden",
         [&](SceneObject& at) {
             root->setActive(false);
             device.instantiate(at, "Built", [&](SceneObject& o) { o.addComponent<Probe>(journal, "late"); });
         }},
        {"an object moved in from a hidden place",
         [&](SceneObject& at) {
             SceneObject& parking = device.createRoot("Parking");
             // The parking place is inactive, so the probe has not woken when it moves under the
             // equally inactive root.
             parking.setActive(false);
             parking.addChild("Moved").addComponent<Probe>(journal, "late");
             root->setActive(false);
             parking.children().front()->setParent(at);
         }},
    };
    for (const auto& [what, arrive] : arrivals) {
        SCOPED_TRACE(what);
        buildPair();
        root->setActive(false);
        root->setActive(true);  // everything in it is awake now
        take();
        arrive(*child);
        // Drops the disables caused by hiding the root. A probe that woke too early would still be
        // noticed, because its create would be missing from the list below.
        take();
        root->setActive(true);
        // Only the newcomer is created, ahead of any enable. The enables then run down the tree,
        // and a and b do not get a second firstEnable.
        EXPECT_EQ(take(), (Journal{"late.create", "a.enable", "b.enable", "late.firstEnable", "late.enable"}));
        for (auto* r : device.roots()) device.destroyImmediate(*r);
        // The teardown writes to the journal, and buildPair in the next round expects it to be
        // empty.
        take();
    }
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButStartsOnlyOnceEnabled) {
    Probe* probe = nullptr;
    device.build([&] {
        root = &device.createRoot("Root");
        probe = &root->addComponent<Probe>(journal, "p");
        // Disabling the component is not the same as hiding its object: the object is live, so the
        // probe is created, but its enable and start wait.
        probe->setEnabled(false);
    });
    device.step();
    EXPECT_EQ(take(), (Journal{"p.create"}));
    EXPECT_FALSE(probe->isActiveAndEnabled());

    probe->setEnabled(true);
    EXPECT_EQ(take(), (Journal{"p.firstEnable", "p.enable"}));
    device.step();
    EXPECT_EQ(take(), (Journal{"p.start", "p.update"}));

    probe->setEnabled(false);
    probe->setEnabled(true);
    EXPECT_EQ(take(), (Journal{"p.disable", "p.enable"})) << "onFirstEnable runs once";
}

TEST_F(LifecycleTest, ComponentThatWantsNoUpdateStartsButIsNeverUpdated) {
    device.build([&] { device.createRoot("Root").addComponent<Probe>(journal, "quiet", false); });
    take();
    // Running for a while instead of a single step gives an unwanted update several chances to
    // appear.
    device.runFor(0.1);
    EXPECT_EQ(take(), (Journal{"quiet.start"}));
}

TEST_F(LifecycleTest, ObjectMadeDuringAnUpdateStartsOnTheNextStep) {
    device.build([&] {
        root = &device.createRoot("Root");
        root->addComponent<OnFirstUpdate>([&] {
            device.instantiate(*root, "Spawned", [&](SceneObject& o) { o.addComponent<Probe>(journal, "s"); });
        });
    });
    device.step();
    // The spawned object wakes inside the update that makes it, but its start is left to the next
    // step, even though this frame is still running.
    EXPECT_EQ(take(), (Journal{"s.create", "s.firstEnable", "s.enable"}));
    device.step();
    EXPECT_EQ(take(), (Journal{"s.start", "s.update"}));
}

TEST_F(LifecycleTest, ComponentAddedToALiveObjectComesToLifeAtOnce) {
    // Made outside a build, the root is live at once, so addComponent runs create, firstEnable and
    // enable before it returns.
    SceneObject& live = device.createRoot("Live");
    live.addComponent<Probe>(journal, "late");
    EXPECT_EQ(take(), (Journal{"late.create", "late.firstEnable", "late.enable"}));
    device.step();
    EXPECT_EQ(take(), (Journal{"late.start", "late.update"}));
}

TEST_F(LifecycleTest, DestroyWaitsForTheEndOfTheFrameAndGoesChildrenFirst) {
    buildPair();
    device.step();
    take();

    // This only marks the object. It can still be found, and no callback runs until the next step
    // ends.
    device.destroy(*root);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(device.findAnywhere("Child"), child);

    device.step();
    // The doomed pair still gets its updates for this frame. Then the child is disabled and
    // destroyed completely before its parent, the reverse of the order in which they woke.
    EXPECT_EQ(take(), (Journal{"a.update", "b.update", "b.disable", "b.destroy", "a.disable", "a.destroy"}));
    EXPECT_EQ(device.findAnywhere("Root"), nullptr);
    EXPECT_EQ(device.findAnywhere("Child"), nullptr);
    device.step();
    EXPECT_TRUE(take().empty());
}

TEST_F(LifecycleTest, DestroyRequestedDuringAnUpdateLetsTheRestOfTheFrameRun) {
    device.build([&] {
        root = &device.createRoot("Root");
        // This component is added before the probe, so the request is made before the probe's
        // update, which must still run.
        root->addComponent<OnFirstUpdate>([&] { device.destroy(*root); });
        root->addComponent<Probe>(journal, "a");
    });
    take();
    device.step();
    EXPECT_EQ(take(), (Journal{"a.start", "a.update", "a.disable", "a.destroy"}));
    EXPECT_TRUE(device.roots().empty());
}

TEST_F(LifecycleTest, DestroyImmediateRunsAtOnceAndTheObjectIsNotUpdatedAgain) {
    buildPair();
    device.step();
    take();

    // No step is needed: both callbacks have run and the child has left its parent when the call
    // returns.
    device.destroyImmediate(*child);
    EXPECT_EQ(take(), (Journal{"b.disable", "b.destroy"}));
    EXPECT_EQ(root->childCount(), 0u);
    device.step();
    EXPECT_EQ(take(), (Journal{"a.update"}));
}

// Disable and destroy answer an earlier enable and create. This probe had neither, so its teardown
// stays silent.
TEST_F(LifecycleTest, DestroyingAnObjectWhoseComponentsNeverWokeCallsNothing) {
    device.build([&] {
        root = &device.createRoot("Root");
        child = &root->addChild("Hidden");
        child->setActive(false);
        child->addComponent<Probe>(journal, "h");
    });
    device.destroyImmediate(*root);
    EXPECT_TRUE(take().empty());
}

TEST_F(LifecycleTest, ObjectDestroyedByAnotherObjectsOnDestroyInTheSamePassIsDestroyedOnce) {
    // Both are doomed in the same frame; the first takes the second down with it.
    class TakesDown : public Component {
    public:
        // Takes a reference to the caller's pointer, because the second object does not exist yet
        // when this component is added.
        TakesDown(Device& d, SceneObject*& other) : device_(d), other_(other) {}

    protected:
        void onDestroy() override {
            // The pointer is cleared before the call, so nothing can use it once the object is
            // gone.
            if (other_) device_.destroyImmediate(*std::exchange(other_, nullptr));
        }

    private:
        Device& device_;
        SceneObject*& other_;
    };
    SceneObject* second = nullptr;
    device.build([&] {
        root = &device.createRoot("First");
        root->addComponent<TakesDown>(device, second);
        second = &device.createRoot("Second");
        second->addComponent<Probe>(journal, "second");
    });
    take();
    device.destroy(*root);
    // Both are now waiting for the end of the frame. Destroying the first removes the second at
    // once, so the pass must not handle the second again when its turn comes.
    device.destroy(*second);
    device.step();
    EXPECT_EQ(take(), (Journal{"second.start", "second.update", "second.disable", "second.destroy"}));
    EXPECT_TRUE(device.roots().empty());
}

TEST_F(LifecycleTest, DeviceDestructionDestroysLiveComponents) {
    Journal outside;
    {
        // The device ends with the inner block while the journal outside lives on, so the teardown
        // can be read afterwards. No step was run, which shows that a component that never started
        // is still disabled and destroyed.
        Device local;
        local.build([&] { local.createRoot("Root").addComponent<Probe>(outside, "x"); });
        outside.clear();
    }
    EXPECT_EQ(outside, (Journal{"x.disable", "x.destroy"}));
}
