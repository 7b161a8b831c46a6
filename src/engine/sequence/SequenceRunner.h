// Runs the timed sequences of one world's behaviours: each starts up to its first wait, is
// resumed when its wait is over and ends with its behaviour. The world calls it at the frame's
// two resume points (see World).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/sequence/Sequence.h"

namespace engine {

class Behaviour;
class GameObject;
struct TimeState;

class SequenceRunner {
  public:
    SequenceRunner();
    ~SequenceRunner();
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;

    // 0 (and the sequence dropped) when the owner is being destroyed or is inactive.
    SequenceId Start(Behaviour& owner, Sequence sequence);
    void Stop(SequenceId id);
    // Also ends sequences whose owner is already gone.
    void StopOwnedBy(const Behaviour& owner);
    // Sequences of behaviours on this object or below it.
    void StopUnder(const GameObject& object);
    size_t RunningCount() const;
    // Whether the sequence `id` has yet to end.
    bool IsRunning(SequenceId id) const;

    // Resumes every sequence whose wait is over, then drops those that ended. Seconds, frames
    // and conditions are checked outside fixed steps; fixed-step waits only inside them.
    void Resume(const TimeState& time, bool fixedStep);
    // Ends everything at once, without resuming (the world is going).
    void Clear();

  private:
    struct Running;

    bool ResumeOne(Running& sequence);

    std::vector<std::unique_ptr<Running>> sequences_;
    SequenceId nextId_ = 1;
};

}  // namespace engine
