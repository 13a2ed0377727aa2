/*
 * Checks when coroutine sequences and delayed calls run, counted in device frames, and what ends
 * them early. A test starts them through a Host component, advances the device with step or
 * runFor, and then compares recorded frame numbers or journal entries. Within a frame, posted
 * input comes first, then component updates, then waits and calls that are due, and last the
 * end-of-frame waits. Tokens passed into the sequences show whether a coroutine frame has been
 * freed or is still held.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Device.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Task.hpp"

using platform::Component;
using platform::Device;
using platform::SceneObject;
using platform::Scheduler;
using platform::Task;
using platform::WaitAwaiter;

namespace {

using Frames = std::vector<std::uint64_t>;
using Journal = std::vector<std::string>;
// Passed by value into a sequence, so its use count tells whether the coroutine frame still exists.
using FrameToken = std::shared_ptr<int>;

// A count of one means that the test's own copy is the last. It works only while the test itself
// holds exactly one copy.
bool released(const FrameToken& token) { return token.use_count() == 1; }

// Adds no behaviour, so whatever runs on it in a test is a sequence or call the test started.
class Host : public Component {
public:
    Host() = default;
};

// Notes "update@frame" every frame.
class FrameNoter : public Component {
public:
    // Keeps a reference, so the journal has to exist whenever an update runs.
    explicit FrameNoter(Journal& journal) : journal_(journal) {}

protected:
    void onUpdate() override { journal_.push_back("update@" + std::to_string(device().clock().frame)); }
    bool wantsUpdate() const override { return true; }

private:
    Journal& journal_;
};

std::string at(const std::string& what, const Device& d) { return what + "@" + std::to_string(d.clock().frame); }

// The unnamed token is not used in the body, but as a parameter it lives in the coroutine frame
// until that frame is destroyed. The device and the frame list are held by reference and must
// outlive the wait.
Task recordAfter(WaitAwaiter wait, const Device& d, Frames& frames, FrameToken) {
    co_await wait;
    frames.push_back(d.clock().frame);
}

Task recordEachFrame(int times, const Device& d, Frames& frames, FrameToken) {
    for (int i = 0; i < times; ++i) {
        co_await platform::nextFrame();
        frames.push_back(d.clock().frame);
    }
}

// Awaits zero seconds in a loop. If such a wait could resume in the frame that started it, all the
// entries would carry the same frame number.
Task recordEachZeroWait(int times, const Device& d, Frames& frames) {
    for (int i = 0; i < times; ++i) {
        co_await platform::seconds(0);
        frames.push_back(d.clock().frame);
    }
}

// Never finishes by itself, so its token is released only when something stops the sequence.
Task countFrames(int& count, FrameToken) {
    while (true) {
        co_await platform::nextFrame();
        ++count;
    }
}

Task child(Journal& journal, const Device& d, FrameToken) {
    journal.push_back(at("child begins", d));
    co_await platform::seconds(0.1);
    journal.push_back(at("child ends", d));
}

// The co_return is what makes this function a coroutine, as it awaits nothing.
Task childWithoutWaits(Journal& journal, const Device& d, FrameToken) {
    journal.push_back(at("quick child", d));
    co_return;
}

// The children's tokens are moved on, not copied. A copy left in this frame would keep them in use
// until the parent ends and would hide when the children's frames are freed.
Task parent(Journal& journal, const Device& d, FrameToken /*own*/, FrameToken first, FrameToken second) {
    journal.push_back(at("parent begins", d));
    co_await child(journal, d, std::move(first));
    journal.push_back(at("parent continues", d));
    co_await childWithoutWaits(journal, d, std::move(second));
    co_await platform::nextFrame();
    journal.push_back(at("parent ends", d));
}

Task parentOfLongChild(int& count, FrameToken /*own*/, FrameToken inner) {
    co_await countFrames(count, std::move(inner));
}

// The stop call ends the sequence while its body is still executing, so the body runs on to the
// next co_await and must stay there. pastStop becomes true only if it is resumed once more.
Task stopsItselfOnFirstResume(std::function<void()> stop, bool& pastStop, FrameToken) {
    co_await platform::nextFrame();
    stop();
    co_await platform::nextFrame();
    pastStop = true;
}

// Gives each test two Hosts on separate roots, so that stopping, destroying or deactivating one
// can be checked against the untouched other. The object pointer is kept beside host for tests
// that switch the whole object.
class SchedulerTest : public ::testing::Test {
protected:
    SchedulerTest() {
        device.build([&] {
            object = &device.createRoot("Host");
            host = &object->addComponent<Host>();
            other = &device.createRoot("Other").addComponent<Host>();
        });
    }
    std::uint64_t frame() const { return device.clock().frame; }

    Device device;
    SceneObject* object = nullptr;
    Host* host = nullptr;
    Host* other = nullptr;
    Frames frames;
    Journal journal;
};

}  // namespace

TEST(SequenceTimingTest, SecondsWaitResumesAtTheFirstFrameWhoseTimeReachesIt) {
    struct Case {
        int framesBeforeStart;
        double wait;
        std::uint64_t resumedInFrame;
    };
    // 1/60 frames: n/60 seconds is reached exactly at frame n, whatever rounding the sum of frames gathers.
    const Case cases[] = {{0, 0.0, 1},  {0, 1.0 / 60, 1}, {0, 0.1, 6},   {0, 0.5, 30},
                          {0, 1.0, 60}, {0, 1.5, 90},     {10, 0.5, 40}, {0, 0.51, 31}};
    // A new device for each case starts the clock at zero. A wait of 0.51 s is 30.6 frames, so it
    // resumes in frame 31; 0.5 s begun after 10 frames resumes in frame 40.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wait " << c.wait << " after " << c.framesBeforeStart << " frames");
        Device device;
        Host* host = nullptr;
        device.build([&] { host = &device.createRoot("Host").addComponent<Host>(); });
        for (int i = 0; i < c.framesBeforeStart; ++i) device.step();
        Frames frames;
        host->startSequence(recordAfter(platform::seconds(c.wait), device, frames, nullptr));
        device.runFor(2.0);
        // Comparing the whole list also proves that the sequence resumed just once in the two
        // seconds.
        EXPECT_EQ(frames, Frames{c.resumedInFrame});
    }
}

TEST_F(SchedulerTest, RealSecondsIgnoreTheTimeScaleAndSecondsFollowIt) {
    // At half speed, 0.5 scaled seconds take one real second, which is 60 frames, while the real
    // wait still takes 30.
    device.setTimeScale(0.5);
    Frames scaled, real;
    host->startSequence(recordAfter(platform::seconds(0.5), device, scaled, nullptr));
    host->startSequence(recordAfter(platform::realSeconds(0.5), device, real, nullptr));
    device.runFor(2.0);
    EXPECT_EQ(real, Frames{30});
    EXPECT_EQ(scaled, Frames{60});
}

TEST_F(SchedulerTest, WaitsStartedDuringAFrameResumeNoEarlierThanTheNextFrame) {
    Frames zeroWaits;
    // Posted input runs inside the next step, so both sequences start during frame 1 and not
    // between frames. Their first resume is therefore in frame 2, for the zero-second wait too.
    device.postInput([&] {
        host->startSequence(recordEachFrame(3, device, frames, nullptr));
        host->startSequence(recordEachZeroWait(2, device, zeroWaits));
    });
    device.runFor(0.1);
    EXPECT_EQ(frames, (Frames{2, 3, 4}));
    EXPECT_EQ(zeroWaits, (Frames{2, 3}));
}

TEST_F(SchedulerTest, EndOfFrameResumesInTheSameFrameAfterTheUpdates) {
    object->addComponent<FrameNoter>(journal);
    device.step();  // the noter starts and updates in frame 1
    // Drops "update@1", so that the journal below starts with the frame in which the sequence
    // begins.
    journal.clear();

    // The lambda captures nothing and takes what it needs as parameters: parameters are kept in
    // the coroutine frame, while captures would stay in the lambda object and depend on its
    // lifetime.
    auto sequence = [](Journal& j, const Device& d) -> Task {
        j.push_back(at("begin", d));
        co_await platform::endOfFrame();
        j.push_back(at("end", d));
        co_await platform::nextFrame();
        j.push_back(at("next", d));
        co_await platform::endOfFrame();
        j.push_back(at("end", d));
    };
    device.postInput([&] { host->startSequence(sequence(journal, device)); });
    device.step();
    device.step();
    // In frame 2 the input begins the sequence before the update, and the end-of-frame wait still
    // falls in that frame. In frame 3 the nextFrame wait resumes after the update.
    EXPECT_EQ(journal, (Journal{"begin@2", "update@2", "end@2", "update@3", "next@3", "end@3"}));
}

TEST_F(SchedulerTest, UntilResumesOnTheFrameItsConditionHoldsCheckingOncePerFrame) {
    bool ready = false;
    int checks = 0;
    auto sequence = [](std::function<bool()> condition, const Device& d, Frames& f) -> Task {
        co_await platform::until(std::move(condition));
        f.push_back(d.clock().frame);
    };
    host->startSequence(sequence(
        [&] {
            ++checks;
            return ready;
        },
        device, frames));
    for (int i = 0; i < 3; ++i) device.step();
    EXPECT_TRUE(frames.empty());
    ready = true;
    device.step();
    device.step();
    EXPECT_EQ(frames, Frames{4});
    // Three failed checks and the one that succeeded. Starting the sequence does not check the
    // condition, and neither does the fifth step, after it has held.
    EXPECT_EQ(checks, 4);
}

TEST_F(SchedulerTest, NestedTaskRunsInsideItsParentWhichContinuesAfterIt) {
    auto parentToken = std::make_shared<int>(), childToken = std::make_shared<int>(),
         quickToken = std::make_shared<int>();
    const auto id = host->startSequence(parent(journal, device, parentToken, childToken, quickToken));
    // Starting runs the body at once up to its first wait, through the nested child as well, so
    // both entries are there in frame 0 before any step.
    EXPECT_EQ(journal, (Journal{"parent begins@0", "child begins@0"}));

    // Six frames of 1/60 s bring the child's 0.1 s wait to its end. In that same frame the parent
    // continues and the quick child runs right through, as it has nothing to wait for.
    device.runFor(0.1);
    EXPECT_EQ(journal,
              (Journal{"parent begins@0", "child begins@0", "child ends@6", "parent continues@6", "quick child@6"}));
    EXPECT_TRUE(released(childToken)) << "a finished child's frame is freed once its parent moves on";
    EXPECT_TRUE(released(quickToken));
    EXPECT_FALSE(released(parentToken));
    EXPECT_TRUE(device.scheduler().isRunning(id));

    device.step();
    EXPECT_EQ(journal.back(), "parent ends@7");
    EXPECT_TRUE(released(parentToken));
    EXPECT_FALSE(device.scheduler().isRunning(id));
    EXPECT_EQ(device.scheduler().runningCount(host), 0);
}

TEST_F(SchedulerTest, SequenceStoppedFromInsideItselfGoesNoFurther) {
    struct Case {
        const char* how;
        std::function<void(Host&, Scheduler::Id)> stop;
    };
    const Case cases[] = {
        {"stopSequence", [](Host& h, Scheduler::Id id) { h.stopSequence(id); }},
        {"stopAllSequences", [](Host& h, Scheduler::Id) { h.stopAllSequences(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        bool pastStop = false;
        Scheduler::Id id = 0;
        auto token = std::make_shared<int>();
        // The lambda takes id by reference because its value is known only after startSequence
        // returns. That is early enough, since stop is first called during the next step.
        id = host->startSequence(stopsItselfOnFirstResume([&, stop = c.stop] { stop(*host, id); }, pastStop, token));
        ASSERT_NE(id, 0u);
        device.step();
        // The frame is gone by the end of the step, even though the stop came from code running
        // inside it.
        EXPECT_TRUE(released(token));
        EXPECT_FALSE(device.scheduler().isRunning(id));
        device.runFor(0.1);
        EXPECT_FALSE(pastStop);
    }
}

TEST_F(SchedulerTest, StopAllSequencesEndsOnlyThatComponentsSequences) {
    int hostCount = 0, otherCount = 0;
    auto a = std::make_shared<int>(), b = std::make_shared<int>(), c = std::make_shared<int>();
    host->startSequence(countFrames(hostCount, a));
    // This one is suspended in a long wait and has not resumed when it is stopped, so its token
    // shows that waiting sequences are freed too.
    host->startSequence(recordAfter(platform::seconds(5), device, frames, b));
    other->startSequence(countFrames(otherCount, c));
    device.step();

    host->stopAllSequences();
    EXPECT_TRUE(released(a));
    EXPECT_TRUE(released(b));
    EXPECT_FALSE(released(c));
    device.runFor(0.1);
    EXPECT_EQ(hostCount, 1);
    // One frame before the stop and six after it, so the other component's sequence missed none.
    EXPECT_EQ(otherCount, 7);
}

TEST_F(SchedulerTest, DestroyingTheComponentEndsItsSequencesNestedFramesIncluded) {
    int count = 0;
    auto outer = std::make_shared<int>(), inner = std::make_shared<int>();
    host->startSequence(parentOfLongChild(count, outer, inner));
    // destroy takes effect at the end of the next frame, so the sequence gets one more turn.
    // destroyImmediate, used below, ends the sequence before it can run at all.
    device.destroy(*object);
    device.step();
    EXPECT_EQ(count, 1) << "the sequence still runs in the frame whose end destroys its object";
    EXPECT_TRUE(released(outer));
    EXPECT_TRUE(released(inner));

    int otherCount = 0;
    auto token = std::make_shared<int>();
    other->startSequence(countFrames(otherCount, token));
    device.destroyImmediate(other->object());
    EXPECT_TRUE(released(token));
    device.step();
    EXPECT_EQ(otherCount, 0);
}

TEST_F(SchedulerTest, DeactivatingTheObjectEndsItsSequencesForGood) {
    int count = 0;
    auto token = std::make_shared<int>();
    host->startSequence(countFrames(count, token));
    device.step();
    object->setActive(false);
    EXPECT_TRUE(released(token));
    // Activating the object again does not bring the sequence back: its frame was already freed,
    // so the count stays at 1.
    object->setActive(true);
    device.runFor(0.1);
    EXPECT_EQ(count, 1);
}

TEST_F(SchedulerTest, DisablingTheComponentKeepsItsSequencesButDeactivatingTheObjectStillEndsThem) {
    int count = 0;
    auto token = std::make_shared<int>();
    host->startSequence(countFrames(count, token));
    // Disabling the component alone is not enough to stop a sequence; deactivating its object is.
    host->setEnabled(false);
    device.step();
    EXPECT_EQ(count, 1);

    object->setActive(false);
    EXPECT_TRUE(released(token));
    device.step();
    EXPECT_EQ(count, 1);
}

TEST_F(SchedulerTest, SequenceStartedOnAnInactiveObjectNeverRuns) {
    object->setActive(false);
    auto token = std::make_shared<int>();
    // The id 0 means that nothing was started. The task is discarded at once, which releases its
    // token, and a later activation does not run it.
    EXPECT_EQ(host->startSequence(recordAfter(platform::nextFrame(), device, frames, token)), 0u);
    EXPECT_TRUE(released(token));
    object->setActive(true);
    device.runFor(0.1);
    EXPECT_TRUE(frames.empty());
}

// ---- delayed calls ----

TEST_F(SchedulerTest, DelayedCallRunsOnceAtItsDueFrame) {
    host->invoke("ping", 0.5, [&] { frames.push_back(frame()); });
    EXPECT_TRUE(host->isInvoking("ping"));
    EXPECT_FALSE(host->isInvoking("pong"));
    EXPECT_FALSE(other->isInvoking());
    // Two seconds is well past the due time, so a call that fired again would leave a second
    // entry.
    device.runFor(2.0);
    EXPECT_EQ(frames, Frames{30});
    EXPECT_FALSE(host->isInvoking("ping"));
    EXPECT_FALSE(host->isInvoking());
}

TEST_F(SchedulerTest, CancelInvokeByNameOrAllOnlyTouchesTheCallingComponent) {
    // The text is captured by value because the parameter is gone once note returns; a reference
    // to it would dangle by the time the call runs.
    auto note = [&](std::string what) { return [&, what] { journal.push_back(what); }; };
    host->invoke("a", 0.1, note("host a"));
    host->invoke("b", 0.1, note("host b"));
    host->invoke("a", 0.2, note("host a again"));
    other->invoke("a", 0.1, note("other a"));

    // Removes both of host's calls named "a", due at 0.1 and 0.2 s, and leaves the call of the
    // same name on other.
    host->cancelInvoke("a");
    EXPECT_FALSE(host->isInvoking("a"));
    EXPECT_TRUE(host->isInvoking("b"));
    EXPECT_TRUE(other->isInvoking("a"));
    device.runFor(0.5);
    EXPECT_EQ(journal, (Journal{"host b", "other a"}));

    journal.clear();
    host->invoke("x", 0.1, note("x"));
    host->invoke("y", 0.2, note("y"));
    other->invoke("z", 0.1, note("z"));
    host->cancelInvoke();
    EXPECT_FALSE(host->isInvoking());
    device.runFor(0.5);
    EXPECT_EQ(journal, Journal{"z"});
}

TEST_F(SchedulerTest, CallsAndSequencesDueInOneFrameRunInOrderOfDueTime) {
    auto timed = [](double s, std::string name, Journal& j) -> Task {
        co_await platform::seconds(s);
        j.push_back(name);
    };
    auto framed = [](WaitAwaiter w, std::string name, Journal& j) -> Task {
        co_await w;
        j.push_back(name);
    };
    host->invoke("late", 0.3, [&] { journal.push_back("call 0.3"); });
    host->startSequence(framed(platform::endOfFrame(), "end of frame", journal));
    host->startSequence(timed(0.2, "sequence 0.2", journal));
    other->invoke("early", 0.1, [&] { journal.push_back("call 0.1"); });
    host->startSequence(framed(platform::nextFrame(), "next frame", journal));
    // One long step makes everything due in a single frame. The journal then follows due times,
    // not the order of starting: next frame, 0.1, 0.2, 0.3, and the end-of-frame wait last.
    device.step(1.0);
    EXPECT_EQ(journal, (Journal{"next frame", "call 0.1", "sequence 0.2", "call 0.3", "end of frame"}));
}

TEST_F(SchedulerTest, CallMadeByACallWaitsForALaterFrame) {
    host->invoke("outer", 0.1, [&] {
        frames.push_back(frame());
        // With no delay the inner call is due at once, yet it stays pending until the next frame.
        // A call that keeps re-invoking itself with zero delay therefore cannot hold up a frame
        // forever.
        host->invoke("inner", 0, [&] { frames.push_back(frame()); });
        EXPECT_TRUE(host->isInvoking("inner"));
    });
    device.step(1.0);
    EXPECT_EQ(frames, Frames{1});
    device.step();
    EXPECT_EQ(frames, (Frames{1, 2}));
    EXPECT_FALSE(host->isInvoking());
}

TEST_F(SchedulerTest, CallThatRepeatsItselfKeepsItsInterval) {
    // The function is held in a named std::function so that its body can refer to itself. After
    // the fourth tick it stops asking for another.
    std::function<void()> tick = [&] {
        frames.push_back(frame());
        if (frames.size() < 4) host->invoke("tick", 0.1, tick);
    };
    host->invoke("tick", 0.1, tick);
    device.runFor(1.0);
    // Each 0.1 s interval stays at six frames; rounding does not push a later tick back by a
    // frame.
    EXPECT_EQ(frames, (Frames{6, 12, 18, 24}));
}

TEST_F(SchedulerTest, DelayedCallsOutliveDeactivationButNotTheComponent) {
    host->invoke("kept", 0.1, [&] { journal.push_back("kept"); });
    // Delayed calls differ from sequences here: deactivation ends a sequence but leaves the call
    // pending, and a new call can even be made while the object is inactive.
    object->setActive(false);
    other->invoke("dropped", 0.1, [&] { journal.push_back("dropped"); });
    device.destroyImmediate(other->object());
    device.runFor(0.5);
    EXPECT_EQ(journal, Journal{"kept"});

    host->invoke("while inactive", 0.1, [&] { journal.push_back("while inactive"); });
    device.runFor(0.5);
    EXPECT_EQ(journal.back(), "while inactive");
}
