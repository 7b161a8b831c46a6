// Timed sequences: work that spans frames, written as C++20 coroutines.
//
//   engine::Sequence FadeIn() {
//       co_await engine::WaitForSeconds(1.f);   // scaled time; frozen while time scale is 0
//       co_await engine::NextFrame();
//       co_await engine::NextFixedStep();
//   }
//   StartSequence(FadeIn());                    // from a Behaviour
//
// A started sequence runs at once up to its first wait. The world resumes it; it ends when its
// body returns, when it is stopped, or when the object it runs on is destroyed (which includes
// the scene being unloaded). A sequence must not outlive the behaviour whose members it uses,
// which the ownership rule guarantees.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { None, Seconds, SecondsRealtime, Frame, FixedStep, Until };

class Sequence {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double resumeAt = 0.0;    // scaled or unscaled time, for the second waits
        uint64_t afterCount = 0;  // frame or fixed-step count the wait began in
        std::function<bool()> until;
        std::exception_ptr error;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle handle) : handle_(handle) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }

  private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a started sequence so it can be stopped; 0 is "none".
using SequenceId = uint64_t;

namespace detail {
double ScaledNow();
double UnscaledNow();
uint64_t FrameNow();
uint64_t FixedStepNow();
}  // namespace detail

// Waits `seconds` of scaled time: resumes on the first frame whose time has reached the target.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        h.promise().wait = WaitKind::Seconds;
        h.promise().resumeAt = detail::ScaledNow() + seconds;
    }
    void await_resume() const noexcept {}
};

// Waits real (unscaled) seconds; keeps running while the game is paused.
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        h.promise().wait = WaitKind::SecondsRealtime;
        h.promise().resumeAt = detail::UnscaledNow() + seconds;
    }
    void await_resume() const noexcept {}
};

// Resumes in the next frame, after its per-frame calls.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        h.promise().wait = WaitKind::Frame;
        h.promise().afterCount = detail::FrameNow();
    }
    void await_resume() const noexcept {}
};

// Resumes at the next fixed step, after its fixed calls and before the physics step.
struct NextFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        h.promise().wait = WaitKind::FixedStep;
        h.promise().afterCount = detail::FixedStepNow();
    }
    void await_resume() const noexcept {}
};

// Resumes on the first frame (checked after the per-frame calls) on which `condition` holds.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(Sequence::Handle h) {
        h.promise().wait = WaitKind::Until;
        h.promise().until = std::move(condition);
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
