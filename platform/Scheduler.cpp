/*
 * Runs coroutine sequences and delayed calls against a frame clock. A sequence runs inside start
 * until its first wait, which finds its scheduler through a thread-local pointer and records in
 * suspendRunning where and when to go on. In later frames runDue collects what has come due,
 * orders it by time and id and runs it, while runEndOfFrame handles the waits for the end of a
 * frame. Stopping and cancelling only set flags; removeFinished then takes the records out,
 * passing over a sequence that is still running.
 */
#include "platform/Scheduler.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/Log.hpp"

namespace platform {

namespace {
// Set only while resume is running a sequence, since a wait inside a coroutine has no other route
// to its scheduler.
thread_local Scheduler* runningScheduler = nullptr;
// Sorts ahead of every finite wake time, so frame-driven waits resume before timed ones in runDue.
constexpr double kFrameDriven = -std::numeric_limits<double>::infinity();
// Frame times are sums of frame lengths and gather rounding: 30 frames of 1/60 add up to
// a hair under 0.5. A wait counts as reached within this margin.
constexpr double kTimeTolerance = 1e-9;
bool reached(double now, double dueAt) { return now + kTimeTolerance >= dueAt; }
}  // namespace

struct Scheduler::Sequence {
    Id id = 0;
    const Component* owner = nullptr;
    Task root;
    // The coroutine that made the last wait, which need not be the root when tasks are nested.
    std::coroutine_handle<> resumePoint;
    WaitRequest wait;
    double wakeAt = 0;
    std::uint64_t suspendedInFrame = 0;
    bool waiting = false;
    bool running = false;
    bool cancelled = false;
};

struct Scheduler::DelayedCall {
    Id id = 0;
    const Component* owner = nullptr;
    NameId name = kNoName;
    double dueAt = 0;
    // Keeps a call from running in the frame that made it, even with a delay of 0.
    std::uint64_t createdInFrame = 0;
    std::function<void()> call;
    bool cancelled = false;
};

void detail::suspendRunningSequence(std::coroutine_handle<> h, WaitRequest request) {
    Scheduler* s = Scheduler::running();
    if (!s) {
        // Awaited outside any started sequence: nothing will ever resume it.
        Log::error("a timed wait was awaited outside a running sequence");
        std::terminate();
    }
    s->suspendRunning(h, std::move(request));
}

Scheduler::Scheduler(const FrameClock& clock) : clock_(clock) {}

Scheduler::~Scheduler() = default;

Scheduler* Scheduler::running() { return runningScheduler; }

Scheduler::Sequence* Scheduler::find(Id id) const {
    for (const auto& s : sequences_)
        if (s->id == id && !s->cancelled) return s.get();
    return nullptr;
}

Scheduler::Id Scheduler::start(const Component* owner, Task task) {
    // Id 0 means there was nothing to run; no sequence is recorded for it.
    if (!task.valid() || task.done()) return 0;
    std::unique_ptr<Sequence> seq;
    if (spare_.empty()) {
        seq = std::make_unique<Sequence>();
    } else {
        seq = std::move(spare_.back());
        spare_.pop_back();
    }
    seq->id = nextId_++;
    seq->owner = owner;
    seq->resumePoint = task.handle();
    seq->root = std::move(task);
    // The record has its own allocation, so this reference survives the growth of sequences_ when
    // the task starts further sequences.
    Sequence& ref = *seq;
    sequences_.push_back(std::move(seq));
    resume(ref);
    // Read before the clean-up, which resets the record if the task has already ended. In that
    // case the returned id no longer finds anything.
    Id id = ref.id;
    removeFinished();
    return id;
}

void Scheduler::resume(Sequence& s) {
    // A running sequence can start another, so the outer scheduler and sequence are kept and put
    // back afterwards.
    Scheduler* outerScheduler = runningScheduler;
    Sequence* outer = current_;
    runningScheduler = this;
    current_ = &s;
    // Cleared before resuming, so that afterwards it is true only if the coroutine suspended
    // through suspendRunning. That is how the check below recognises a foreign suspension.
    s.waiting = false;
    s.running = true;
    s.resumePoint.resume();
    s.running = false;
    current_ = outer;
    runningScheduler = outerScheduler;
    if (!s.root.done() && !s.waiting && !s.cancelled) {
        Log::error("a sequence suspended on something the scheduler does not know; it is stopped");
        s.cancelled = true;
    }
    // Done, or stopped from inside (which no clean-up could free while it ran): the next one does.
    if (s.root.done() || s.cancelled) sequencesMayHaveEnded_ = true;
}

void Scheduler::suspendRunning(std::coroutine_handle<> h, WaitRequest request) {
    Sequence& s = *current_;
    s.resumePoint = h;
    s.waiting = true;
    s.suspendedInFrame = clock_.frame;
    switch (request.kind) {
        // At time 2.0 a wait of 0.5 seconds gets wakeAt 2.5. Real-time waits do the same on their
        // own clock.
        case WaitKind::GameTime: s.wakeAt = clock_.time + request.seconds; break;
        case WaitKind::RealTime: s.wakeAt = clock_.realTime + request.seconds; break;
        default: s.wakeAt = kFrameDriven; break;
    }
    // Lets runEndOfFrame return without a scan in frames where nobody waits for it.
    if (request.kind == WaitKind::EndOfFrame) endOfFrameWaits_ = true;
    s.wait = std::move(request);
}

void Scheduler::stop(Id id) {
    // Every ended sequence has raised the flag already: stopping none (id 0, one gone) adds nothing.
    if (Sequence* s = find(id)) {
        s->cancelled = true;
        sequencesMayHaveEnded_ = true;
    }
    removeFinished();
}

void Scheduler::stopAll(const Component* owner) {
    for (auto& s : sequences_)
        if (s->owner == owner) {
            // All of the owner's sequences are marked before any is freed. One that is running at
            // this moment stays until it suspends, when resume raises the flag again.
            s->cancelled = true;
            sequencesMayHaveEnded_ = true;
        }
    removeFinished();
}

bool Scheduler::isRunning(Id id) const { return find(id) != nullptr; }

int Scheduler::runningCount(const Component* owner) const {
    return static_cast<int>(std::count_if(sequences_.begin(), sequences_.end(), [&](const auto& s) {
        return s->owner == owner && !s->cancelled && !s->root.done();
    }));
}

Scheduler::NameId Scheduler::knownNameId(std::string_view name) const {
    for (std::size_t i = 0; i < callNames_.size(); ++i)
        if (callNames_[i] == name) return static_cast<NameId>(i);
    return kNoName;
}

Scheduler::NameId Scheduler::nameId(std::string_view name) {
    if (const NameId known = knownNameId(name); known != kNoName) return known;
    // Names are only ever appended, so an index stays a valid id and calls can be compared by
    // number instead of text.
    callNames_.emplace_back(name);
    return static_cast<NameId>(callNames_.size() - 1);
}

// Ids come from the same counter as those of sequences, which lets runDue break ties between the
// two kinds by age.
void Scheduler::invoke(const Component* owner, std::string_view name, double delay, std::function<void()> call) {
    calls_.push_back({nextId_++, owner, nameId(name), clock_.time + delay, clock_.frame, std::move(call), false});
}

void Scheduler::cancelInvoke(const Component* owner) {
    for (auto& c : calls_)
        if (c.owner == owner) {
            // Only marked, not erased, because this may be called from a delayed call while runDue
            // is working through its list.
            c.cancelled = true;
            callsMayHaveEnded_ = true;
        }
}

void Scheduler::cancelInvoke(const Component* owner, std::string_view name) {
    const NameId id = knownNameId(name);
    if (id == kNoName) return;
    for (auto& c : calls_)
        if (c.owner == owner && c.name == id) {
            c.cancelled = true;
            callsMayHaveEnded_ = true;
        }
}

bool Scheduler::isInvoking(const Component* owner, std::string_view name) const {
    const NameId id = knownNameId(name);
    return id != kNoName && std::any_of(calls_.begin(), calls_.end(), [&](const DelayedCall& c) {
               return !c.cancelled && c.owner == owner && c.name == id;
           });
}

bool Scheduler::isInvoking(const Component* owner) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const DelayedCall& c) { return !c.cancelled && c.owner == owner; });
}

// The cancelled calls are erased by the clean-up at the end of stopAll.
void Scheduler::dropOwner(const Component* owner) {
    cancelInvoke(owner);
    stopAll(owner);
}

void Scheduler::removeFinished() {
    // The flag is lowered before the sweep, so an ending reported while coroutines are being
    // destroyed is kept for the next clean-up.
    if (std::exchange(sequencesMayHaveEnded_, false)) {
        // A running sequence (one that stops itself) is destroyed once it has suspended. Its
        // coroutine ends here, in list order; the emptied record is kept for the next start.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < sequences_.size(); ++i) {
            auto& s = sequences_[i];
            if (s->running || !(s->cancelled || s->root.done())) {
                // Survivors close the gaps in order: with A, B, C and B finished, C moves to slot
                // 1 and two records are kept.
                if (kept != i) sequences_[kept] = std::move(s);
                ++kept;
                continue;
            }
            recycle(std::move(s));
        }
        sequences_.resize(kept);
    }
    if (std::exchange(callsMayHaveEnded_, false))
        std::erase_if(calls_, [](const DelayedCall& c) { return c.cancelled; });
}

void Scheduler::recycle(std::unique_ptr<Sequence> s) {
    // The wait goes first, so a condition that refers to the coroutine's locals is gone before the
    // frame that holds them.
    s->wait = {};
    s->root = Task{};
    *s = Sequence{};
    spare_.push_back(std::move(s));
}

void Scheduler::runDue() {
    auto& due = due_;
    due.clear();
    for (const auto& s : sequences_) {
        // A wait made in this frame is not looked at until a later one, so a sequence that waits
        // for the next frame in a loop advances once per frame.
        if (s->cancelled || !s->waiting || s->suspendedInFrame >= clock_.frame) continue;
        bool ready = false;
        switch (s->wait.kind) {
            case WaitKind::GameTime: ready = reached(clock_.time, s->wakeAt); break;
            case WaitKind::RealTime: ready = reached(clock_.realTime, s->wakeAt); break;
            case WaitKind::NextFrame: ready = true; break;
            // Conditions are tested while collecting, before anything resumes in this pass. An
            // empty condition counts as met.
            case WaitKind::Condition: ready = !s->wait.condition || s->wait.condition(); break;
            case WaitKind::EndOfFrame: ready = false; break;
        }
        if (ready) due.push_back({s->wakeAt, s->id, false});
    }
    for (const auto& c : calls_)
        if (!c.cancelled && c.createdInFrame < clock_.frame && reached(clock_.time, c.dueAt))
            due.push_back({c.dueAt, c.id, true});
    // With equal times the lower id goes first: a sequence with id 5 due at 1.0 runs before a call
    // with id 7 due at 1.0.
    if (due.size() > 1)  // one thing is due in most frames
        std::sort(due.begin(), due.end(),
                  [](const Due& a, const Due& b) { return a.at != b.at ? a.at < b.at : a.id < b.id; });

    // The list holds ids, not pointers, because each item run can stop, cancel or add others.
    // Every id is looked up again, and one that has gone or been cancelled is skipped.
    for (std::size_t i = 0; i < due.size(); ++i) {
        const Due d = due[i];
        if (d.isCall) {
            auto it = std::find_if(calls_.begin(), calls_.end(), [&](const DelayedCall& c) { return c.id == d.id; });
            if (it == calls_.end() || it->cancelled) continue;
            // Moved out before running, since the call may invoke another and so reallocate calls_
            // under its own record.
            auto call = std::move(it->call);
            it->cancelled = true;  // a delayed call runs once
            callsMayHaveEnded_ = true;
            call();
        } else if (Sequence* s = find(d.id); s && s->waiting) {
            resume(*s);
        }
    }
    removeFinished();
}

void Scheduler::runEndOfFrame() {
    // Those resumed here that wait for the end of a frame again say so when they suspend.
    if (!std::exchange(endOfFrameWaits_, false)) return;
    // The ids are gathered first, so a sequence that waits for the end of the frame again is not
    // resumed twice in this pass. The frame of suspension is not checked: a wait made earlier in
    // this frame ends in it.
    std::vector<Id> due;
    for (const auto& s : sequences_)
        if (!s->cancelled && s->waiting && s->wait.kind == WaitKind::EndOfFrame) due.push_back(s->id);
    for (Id id : due)
        if (Sequence* s = find(id); s && s->waiting) resume(*s);
    removeFinished();
}

Scheduler::NextWake Scheduler::nextWake() const {
    NextWake wake;
    auto consider = [&](double t) { wake.at = wake.at ? std::min(*wake.at, t) : t; };
    for (const auto& s : sequences_) {
        if (s->cancelled || !s->waiting) continue;
        // Any wait other than game time, real time included, cannot be given as a game time, so
        // the answer is that frames must keep running, with no wake time. Otherwise the earliest
        // wins: a sequence at 3.0 and a call at 2.5 give 2.5.
        if (s->wait.kind != WaitKind::GameTime) {
            wake.frameDriven = true;
            wake.at.reset();
            return wake;
        }
        consider(s->wakeAt);
    }
    for (const auto& c : calls_)
        if (!c.cancelled) consider(c.dueAt);
    return wake;
}

// Empty both when nothing is pending and when a wait needs every frame; hasFrameDrivenWaits tells
// the two apart.
std::optional<double> Scheduler::nextDueTime() const { return nextWake().at; }

bool Scheduler::hasFrameDrivenWaits() const { return nextWake().frameDriven; }

bool Scheduler::idle() const {
    auto liveSeq = std::any_of(sequences_.begin(), sequences_.end(), [](const auto& s) { return !s->cancelled; });
    auto liveCall = std::any_of(calls_.begin(), calls_.end(), [](const DelayedCall& c) { return !c.cancelled; });
    return !liveSeq && !liveCall;
}

}  // namespace platform
