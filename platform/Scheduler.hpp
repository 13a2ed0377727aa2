#pragma once
// Runs the timed sequences and the delayed calls by name of one device.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FrameClock.hpp"
#include "platform/Task.hpp"

namespace platform {

class Component;

class Scheduler {
public:
    using Id = std::uint64_t;

    explicit Scheduler(const FrameClock& clock);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Starts a sequence owned by `owner` and runs it to its first wait.
    Id start(const Component* owner, Task task);
    void stop(Id id);
    void stopAll(const Component* owner);
    // Frees the sequences that have ended or were stopped, as each stop does.
    void releaseEnded() {
        if (sequencesMayHaveEnded_ || callsMayHaveEnded_) removeFinished();
    }
    bool isRunning(Id id) const;
    int runningCount(const Component* owner) const;

    void invoke(const Component* owner, std::string_view name, double delay, std::function<void()> call);
    void cancelInvoke(const Component* owner);
    void cancelInvoke(const Component* owner, std::string_view name);
    bool isInvoking(const Component* owner, std::string_view name) const;
    bool isInvoking(const Component* owner) const;

    // Everything owned by a component that is going away.
    void dropOwner(const Component* owner);

    // Resumes what is due in this frame: time waits, next-frame waits, conditions and
    // delayed calls, in order of due time. What is started or re-armed during the pass
    // waits at least until the next frame.
    void runDue();
    void runEndOfFrame();

    // Earliest game time at which a timed wait or delayed call falls due; empty when the
    // next thing due is frame-driven (next frame, end of frame, a condition, real time) or
    // nothing is pending. Virtual time uses it to skip idle frames.
    std::optional<double> nextDueTime() const;
    bool hasFrameDrivenWaits() const;
    // Both of the above in one look.
    struct NextWake {
        bool frameDriven = false;
        std::optional<double> at;  // empty when frame-driven or nothing is pending
    };
    NextWake nextWake() const;
    bool idle() const;

    // Called by the wait awaiters of the sequence currently resumed.
    void suspendRunning(std::coroutine_handle<> h, WaitRequest request);
    static Scheduler* running();

private:
    struct Sequence;
    struct DelayedCall;
    Sequence* find(Id id) const;
    void resume(Sequence& s);
    void removeFinished();
    void recycle(std::unique_ptr<Sequence> s);
    // Calls are named by a few fixed texts: each is kept once and a call holds its number.
    using NameId = std::uint32_t;
    static constexpr NameId kNoName = ~NameId{0};
    NameId nameId(std::string_view name);
    NameId knownNameId(std::string_view name) const;  // kNoName for a name never used

    struct Due {
        double at;
        Id id;
        bool isCall;
    };
    const FrameClock& clock_;
    std::vector<Due> due_;  // reused by each pass
    // Set when a sequence or a delayed call may have ended since the last clean-up.
    bool sequencesMayHaveEnded_ = false;
    bool callsMayHaveEnded_ = false;
    bool endOfFrameWaits_ = false;  // a sequence may be waiting for the end of the frame
    std::vector<std::string> callNames_;
    std::vector<std::unique_ptr<Sequence>> sequences_;
    std::vector<std::unique_ptr<Sequence>> spare_;  // ended records, reused by start
    std::vector<DelayedCall> calls_;
    Id nextId_ = 1;
    Sequence* current_ = nullptr;
};

}  // namespace platform
