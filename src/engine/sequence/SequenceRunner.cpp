/*
 * Keeps one world's coroutines and moves each from wait to wait. Start takes over the handle and
 * runs the body at once through ResumeOne; whatever the body awaits writes its wait into the
 * promise, and WaitIsOver tests that against the time given to each Resume. The stop methods only
 * set a flag. The coroutine of an entry in sequences_ is destroyed at the end of Resume or in
 * Clear, so a body can stop its own sequence while it is executing.
 */
#include "engine/sequence/SequenceRunner.h"

#include <algorithm>

#include "engine/app/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// Frame times are sums of binary fractions like 1/60; a tiny tolerance keeps "wait 1 s" landing
// on the frame it should.
constexpr double kTimeEpsilon = 1e-9;

// Tells whether a wait ends at this resume point. The counts must be strictly greater than the one
// stored when the wait began: a NextFrame awaited in frame 41 isn't over at a second check in
// frame 41, but is in frame 42.
bool WaitIsOver(const Sequence::promise_type& p, const TimeState& time, bool fixedStep) {
    switch (p.wait) {
        case WaitKind::FixedStep:
            return fixedStep && time.fixedStepCount > p.afterCount;
        case WaitKind::Frame:
            return !fixedStep && time.frameCount > p.afterCount;
        case WaitKind::Seconds:
            // A wait of 1 s begun at 2.0 has its target at 3.0; a frame time that summed to
            // 2.9999999999 still counts as having reached it.
            return !fixedStep && time.time + kTimeEpsilon >= p.resumeAt;
        case WaitKind::SecondsRealtime:
            return !fixedStep && time.unscaledTime + kTimeEpsilon >= p.resumeAt;
        case WaitKind::Until:
            return !fixedStep && p.until && p.until();
        case WaitKind::None:
            // No wait was recorded at the last suspension, so the sequence goes on at the next
            // resume point outside a fixed step.
            return !fixedStep;
    }
    return false;
}
}  // namespace

struct SequenceRunner::Running {
    SequenceId id;
    Sequence::Handle handle;
    Ref<Behaviour> owner;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};

SequenceRunner::SequenceRunner() = default;

SequenceRunner::~SequenceRunner() {
    Clear();
}

SequenceId SequenceRunner::Start(Behaviour& owner, Sequence sequence) {
    // From here on the Sequence object no longer destroys the coroutine, so each early return
    // below has to do it.
    Sequence::Handle handle = sequence.Release();
    if (!handle || owner.IsDestroyRequested()) {
        if (handle) handle.destroy();
        return 0;
    }
    if (!owner.gameObject().activeInHierarchy()) {
        EngineLog().warn("{} on '{}': a sequence can't start while the object is inactive",
                         ClassName(owner), owner.gameObject().name());
        handle.destroy();
        return 0;
    }
    auto running = std::make_unique<Running>();
    running->id = nextId_++;
    running->handle = handle;
    running->owner = &owner;
    Running& ref = *running;
    SequenceId id = running->id;
    sequences_.push_back(std::move(running));
    // A body without waits finishes inside this call. Its id is still returned, but IsRunning
    // already says false for it, and the entry stays in the list until the next Resume drops it.
    ResumeOne(ref);  // runs up to its first wait, like a plain call
    return id;
}

void SequenceRunner::Stop(SequenceId id) {
    for (auto& s : sequences_)
        if (s->id == id) s->stopRequested = true;
}

void SequenceRunner::StopOwnedBy(const Behaviour& owner) {
    for (auto& s : sequences_)
        if (s->owner.Get() == &owner || !s->owner) s->stopRequested = true;
}

void SequenceRunner::StopUnder(const GameObject& object) {
    for (auto& s : sequences_) {
        Behaviour* owner = s->owner.Get();
        if (owner && owner->gameObject().transform().IsChildOf(&object.transform()))
            s->stopRequested = true;
    }
}

size_t SequenceRunner::RunningCount() const {
    size_t n = 0;
    for (auto& s : sequences_)
        if (!s->finished && !s->stopRequested) ++n;
    return n;
}

bool SequenceRunner::IsRunning(SequenceId id) const {
    for (auto& s : sequences_)
        if (s->id == id) return !s->finished && !s->stopRequested;
    return false;
}

bool SequenceRunner::ResumeOne(Running& s) {
    // Marking the entry, rather than just returning, is what lets the clean-up in Resume remove
    // it.
    if (!s.owner || s.owner->IsDestroyRequested()) s.stopRequested = true;
    if (s.stopRequested || s.finished) return false;
    s.running = true;
    // The old wait is cleared before the body runs, so that it can't be mistaken for a new one at
    // the next check.
    s.handle.promise().wait = WaitKind::None;
    s.handle.resume();
    s.running = false;
    // The promise can still be read after the body has ended, because final_suspend suspends and
    // leaves the coroutine to be destroyed by its owner.
    if (s.handle.done()) {
        if (auto error = s.handle.promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                Behaviour* owner = s.owner.Get();
                EngineLog().error("A sequence of {} threw: {}", owner ? ClassName(*owner) : "?",
                                  e.what());
            }
        }
        s.finished = true;
    }
    return true;
}

void SequenceRunner::Resume(const TimeState& time, bool fixedStep) {
    // Sequences started while resuming wait for the next resume point.
    size_t count = sequences_.size();
    for (size_t i = 0; i < count; ++i) {
        // The body may start other sequences and make the vector grow. This reference survives
        // that, since each Running is allocated on its own and only the pointers move.
        Running& s = *sequences_[i];
        if (s.finished || s.stopRequested) continue;
        if (!s.owner || s.owner->IsDestroyRequested()) {
            s.stopRequested = true;
            continue;
        }
        if (WaitIsOver(s.handle.promise(), time, fixedStep)) ResumeOne(s);
    }
    // Drop what ended; a sequence that stopped itself is only destroyed here, outside its body.
    std::erase_if(sequences_, [](auto& s) {
        // An entry whose body is still executing further up the call stack is kept for a later
        // pass, as destroying a coroutine that isn't suspended is undefined behaviour.
        if (s->running || !(s->finished || s->stopRequested)) return false;
        s->handle.destroy();
        return true;
    });
}

void SequenceRunner::Clear() {
    for (auto& s : sequences_)
        if (s->handle) s->handle.destroy();
    sequences_.clear();
}

// --- what behaviours and waits call ---------------------------------------------------------

SequenceId Behaviour::StartSequence(Sequence sequence) {
    return world().StartSequence(*this, std::move(sequence));
}
void Behaviour::StopSequence(SequenceId id) {
    world().StopSequence(id);
}
void Behaviour::StopAllSequences() {
    world().StopSequences(*this);
}

namespace detail {
// These four are read when a wait begins, and WaitIsOver later compares the result with the
// TimeState passed to Resume, so both must come from the same world.
double ScaledNow() {
    return World::Current().timeState().time;
}
double UnscaledNow() {
    return World::Current().timeState().unscaledTime;
}
uint64_t FrameNow() {
    return World::Current().timeState().frameCount;
}
uint64_t FixedStepNow() {
    return World::Current().timeState().fixedStepCount;
}
}  // namespace detail

}  // namespace engine
