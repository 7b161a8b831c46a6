/*
 * Implements the rotation conventions, blends and steps on top of glm, taking and returning angles
 * in degrees. Euler and EulerAngles are a pair: the second takes apart the matrix product the
 * first builds, so their axis order has to change together. The clamped blends share Clamp01, and
 * RotateTowards is built from Angle and Slerp.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine::Math {

Quaternion Euler(float x, float y, float z) {
    Quaternion qx = glm::angleAxis(x * kDeg2Rad, Vector3(1, 0, 0));
    Quaternion qy = glm::angleAxis(y * kDeg2Rad, Vector3(0, 1, 0));
    Quaternion qz = glm::angleAxis(z * kDeg2Rad, Vector3(0, 0, 1));
    // The rightmost factor acts first on a vector, hence z, x, y.
    return qy * qx * qz;
}

namespace {
float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.f);
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 here.
    if (wrapped < 0.f) wrapped += 360.f;
    // fmod can hand back 360 - epsilon rounding to 360 after the addition.
    if (wrapped >= 360.f) wrapped -= 360.f;
    return wrapped;
}
}  // namespace

Vector3 EulerAngles(const Quaternion& q) {
    // R = Ry * Rx * Rz. Row 1, column 2 of R is -sin(x); the rest follow from it.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row].
    float sinX = -m[2][1];
    // Rounding can push the value just past 1, where asin gives NaN.
    sinX = std::clamp(sinX, -1.f, 1.f);
    float x = std::asin(sinX);
    float y, z;
    // Near 90 degrees of x, both arguments of each atan2 below shrink to zero and their angles
    // become noise.
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all of the remaining turn into y.
        y = std::atan2(-m[0][2], m[0][0]);
        // Here y and z turn about the same line, so Euler(90, 30, 10) reads back as about (90, 20,
        // 0), the same rotation.
        z = 0.f;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, Normalized(axis));
}

float Clamp(float value, float min, float max) {
    // If min exceeds max, min wins.
    return std::max(min, std::min(max, value));
}
float Clamp01(float value) {
    return Clamp(value, 0.f, 1.f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target prevents overshoot: 9 towards 10 by 3 gives 10.
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float InverseLerp(float a, float b, float value) {
    // Equal ends would divide by zero.
    if (a == b) return 0.f;
    return Clamp01((value - a) / (b - a));
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Clamp01(t);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    Vector3 delta = target - current;
    float distance = glm::length(delta);
    if (distance <= maxDistance || distance == 0.f) return target;
    return current + delta / distance * maxDistance;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Clamp01(t);
    // q and -q are the same rotation; flipping the sign blends along the shorter arc.
    Quaternion target = glm::dot(a, b) < 0.f ? -b : b;
    return glm::normalize(a * (1.f - t) + target * t);
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value treats q and -q alike, so the angle lies in 0..180; the cap keeps acos in
    // its domain.
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
    return 2.f * std::acos(d) * kRad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.f) return to;
    // With 90 degrees to go and 30 allowed, t is 1/3.
    return Slerp(from, to, std::min(1.f, maxDegrees / angle));
}

float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}
float Magnitude(const Vector3& v) {
    return glm::length(v);
}
float SqrMagnitude(const Vector3& v) {
    return glm::dot(v, v);
}
Vector3 Normalized(const Vector3& v) {
    float length = glm::length(v);
    return length > 1e-5f ? v / length : Vector3(0.f);
}

}  // namespace engine::Math
