#include "platform/Task.hpp"

#include <array>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define PEBBLE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define PEBBLE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define PEBBLE_POISON(p, n) ((void)(p), (void)(n))
#define PEBBLE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace platform {

namespace {

// Freed frames are kept by size, in steps of kGrain bytes; bigger ones go back at once.
constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 32;

struct FreeFrame {
    FreeFrame* next;
};

std::size_t classOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }
std::size_t classSize(std::size_t c) { return (c + 1) * kGrain; }

// Set once this thread's pool is gone: frames freed later (by objects that outlive it at
// exit) go straight back to the heap.
thread_local bool poolGone = false;

class FramePool {
public:
    FramePool() = default;
    FramePool(const FramePool&) = delete;
    FramePool& operator=(const FramePool&) = delete;
    ~FramePool() {
        poolGone = true;
        for (std::size_t c = 0; c < kClasses; ++c)
            while (FreeFrame* f = take(c)) ::operator delete(f, classSize(c));
    }

    FreeFrame* take(std::size_t c) {
        FreeFrame* f = free_[c];
        if (!f) return nullptr;
        PEBBLE_UNPOISON(f, classSize(c));
        free_[c] = f->next;
        return f;
    }

    void give(void* frame, std::size_t c) {
        auto* f = static_cast<FreeFrame*>(frame);
        f->next = free_[c];
        free_[c] = f;
        // A frame used after it was freed is still caught in the sanitised build.
        PEBBLE_POISON(f, classSize(c));
    }

private:
    std::array<FreeFrame*, kClasses> free_{};
};

thread_local FramePool pool;

}  // namespace

void* Task::promise_type::operator new(std::size_t size) {
    const std::size_t c = classOf(size);
    if (c >= kClasses) return ::operator new(size);
    if (!poolGone)
        if (FreeFrame* f = pool.take(c)) return f;
    return ::operator new(classSize(c));
}

void Task::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = classOf(size);
    if (c >= kClasses) {
        ::operator delete(frame, size);
    } else if (poolGone) {
        ::operator delete(frame, classSize(c));
    } else {
        pool.give(frame, c);
    }
}

}  // namespace platform
