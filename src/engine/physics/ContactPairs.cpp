#include "engine/physics/ContactPairs.h"

#include <algorithm>

namespace engine {

uint64_t ContactPairs::Key(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

void ContactPairs::BeginStep() {
    current_.clear();
    started_.clear();
}

bool ContactPairs::WasTouching(uint64_t key) const {
    return std::binary_search(previous_.begin(), previous_.end(), key);
}

bool ContactPairs::Touch(uint64_t key) {
    current_.push_back(key);
    if (WasTouching(key)) return false;
    // A touching pair brings up to four contact points; the few pairs that start in one step are
    // cheap to scan.
    if (std::find(started_.begin(), started_.end(), key) != started_.end()) return false;
    started_.push_back(key);
    return true;
}

void ContactPairs::EndStep() {
    std::sort(current_.begin(), current_.end());
    current_.erase(std::unique(current_.begin(), current_.end()), current_.end());
    previous_.swap(current_);
}

}  // namespace engine
