#include "game/birds/BirdLimits.h"

#include <algorithm>
#include <cmath>

namespace game {

float BirdLimits::MaxDistance(const RaceSetup& setup, float timeRaced) {
    return setup.topSpeed * (std::max(timeRaced, 0.f) + kLateSeconds) + kDistanceMargin;
}

bool BirdLimits::DistancePossible(const RaceSetup& setup, float timeRaced, float value) {
    return std::isfinite(value) && value >= -kBehindStart && value <= MaxDistance(setup, timeRaced);
}

float BirdLimits::EarliestArrival(const RaceSetup& setup, float goalDistance) {
    if (setup.topSpeed <= 0.f) return 0.f;
    return std::max((goalDistance - kDistanceMargin) / setup.topSpeed - kLateSeconds, 0.f);
}

bool BirdLimits::ArrivalPossible(const RaceSetup& setup, float goalDistance, float timeRaced,
                                 float timeAtGoal) {
    return std::isfinite(timeAtGoal) && timeAtGoal >= EarliestArrival(setup, goalDistance) &&
           timeAtGoal <= std::max(timeRaced, 0.f) + kLateSeconds;
}

float BirdLimits::TravelOf(const engine::Vector3& from, const engine::Vector3& to) {
    engine::Vector3 d = to - from;
    d.y = std::max(d.y, 0.f);
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

void TravelBudget::Start(float now, float topSpeed) {
    running_ = true;
    topSpeed_ = topSpeed;
    credit_ = topSpeed * BirdLimits::kLateSeconds + 1.f;
    since_ = now;
}

bool TravelBudget::Take(float length, float now) {
    credit_ += topSpeed_ * std::max(now - since_, 0.f);
    since_ = now;
    if (!std::isfinite(length) || length > credit_) return false;
    credit_ -= length;
    return true;
}

}  // namespace game
