// What a bird of a game type can do, so that a peer's word about its bird can be judged: how far
// it can have come in the time raced, how fast its stream may carry it. The type's top speed is
// a tuning value of its RaceSetup row (types/GameTypes.cpp); the margins here absorb what honest
// peers differ by: the network's delay, a frame loop that falls behind and catches up, start slots
// a little apart, a bird that falls back behind its start.
#pragma once

#include "engine/core/Math.h"
#include "game/race/RaceSetup.h"

namespace game {

namespace BirdLimits {

// The peers' race clocks differ by the delay of the call that started each race, and a peer's
// frame loop may run late and then catch up: a bird is granted this long more than raced here.
inline constexpr float kLateSeconds = 2.f;
// Metres a distance may hold before any flight: start slots apart, the perch, a rest that slides.
inline constexpr float kDistanceMargin = 10.f;
// A bird falls back behind its start into the water, or jumps the wrong way; no further than this.
inline constexpr float kBehindStart = 20.f;

// The furthest a bird of `setup` can have come after `timeRaced` seconds of race.
float MaxDistance(const RaceSetup& setup, float timeRaced);
// Whether `value` is a distance a bird of `setup` can have after `timeRaced` seconds.
bool DistancePossible(const RaceSetup& setup, float timeRaced, float value);
// The soonest a bird of `setup` can be at a goal `goalDistance` metres along the course.
float EarliestArrival(const RaceSetup& setup, float goalDistance);
// Whether a bird of `setup` can have reached a goal `goalDistance` metres along the course at
// `timeAtGoal` on the race's clock, judged by a peer whose clock reads `timeRaced`: not before
// the type's top speed gets it there, nor later than now (each with the clocks' margin).
bool ArrivalPossible(const RaceSetup& setup, float goalDistance, float timeRaced, float timeAtGoal);
// The length of a move that counts against the top speed: a fall (down y) costs nothing.
float TravelOf(const engine::Vector3& from, const engine::Vector3& to);

}  // namespace BirdLimits

// How far a stream may carry a copy: metres of credit that grow at the top speed as time passes
// and are spent by each target taken. A target further than the credit is refused and costs
// nothing, so the copy stays where it was last allowed to be; an owner that was held up (a lost
// packet, a slow frame loop) has its credit waiting when its targets come in a burst. It starts
// with kLateSeconds of credit for the race clocks the peers differ by.
class TravelBudget {
  public:
    void Start(float now, float topSpeed);
    void Stop() { running_ = false; }
    bool running() const { return running_; }
    // True, and the move is spent, when `length` metres fit in the credit at time `now`.
    bool Take(float length, float now);
    float credit() const { return credit_; }

  private:
    bool running_ = false;
    float topSpeed_ = 0.f;
    float credit_ = 0.f;
    float since_ = 0.f;
};

}  // namespace game
