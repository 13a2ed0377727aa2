#pragma once
// Timed sequences: C++20 coroutines resumed by the device's frame step.
//
//   Task Walk() { co_await seconds(0.3); ... co_await nextFrame(); }
//   component.startSequence(Walk());
//
// A Task does nothing until it is started (or awaited by another Task, which then runs
// it as a part of itself). A started sequence belongs to its component and ends with it.
#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <utility>

namespace platform {

class Task {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        Task get_return_object() { return Task{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        // A sequence that throws is a programming error; stop loudly rather than limp on.
        void unhandled_exception() { std::terminate(); }
        // Frames come from a pool of this thread's freed ones: a walk makes one per step.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

    // Awaiting a Task runs it inside the awaiting sequence and continues when it ends.
    auto operator co_await() && noexcept {
        struct Awaiter {
            Handle child;
            bool await_ready() noexcept { return !child || child.done(); }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
                child.promise().continuation = parent;
                return child;
            }
            void await_resume() noexcept {}
        };
        return Awaiter{handle_};
    }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// What a suspended sequence waits for.
enum class WaitKind { GameTime, RealTime, NextFrame, EndOfFrame, Condition };

struct WaitRequest {
    WaitKind kind = WaitKind::NextFrame;
    double seconds = 0;
    std::function<bool()> condition;
};

namespace detail {
// Hands the suspended coroutine to the scheduler of the sequence being resumed.
void suspendRunningSequence(std::coroutine_handle<> h, WaitRequest request);
}  // namespace detail

struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { detail::suspendRunningSequence(h, std::move(request)); }
    void await_resume() const noexcept {}
};

// Game time (scaled, virtual in tests and the simulator).
inline WaitAwaiter seconds(double s) { return {{WaitKind::GameTime, s, {}}}; }
// Unscaled time.
inline WaitAwaiter realSeconds(double s) { return {{WaitKind::RealTime, s, {}}}; }
inline WaitAwaiter nextFrame() { return {{WaitKind::NextFrame, 0, {}}}; }
inline WaitAwaiter endOfFrame() { return {{WaitKind::EndOfFrame, 0, {}}}; }
// Checked once per frame; also how a sequence awaits a request: until([&]{ return req.done(); }).
inline WaitAwaiter until(std::function<bool()> condition) { return {{WaitKind::Condition, 0, std::move(condition)}}; }

}  // namespace platform
