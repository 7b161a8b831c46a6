// The typed values that remote calls and streams carry between peers: the five kinds the game
// sends, nothing else. A call or a stream is an ordered list of them; peers agree on the order
// and the kinds, so there is no field name or schema on the wire.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Math.h"

namespace net {

using Value = std::variant<int32_t, float, std::string, engine::Vector3, engine::Quaternion>;

// Same order as the alternatives of Value.
enum class ValueKind { Int, Float, String, Vector3, Quaternion };

inline ValueKind KindOf(const Value& value) {
    return static_cast<ValueKind>(value.index());
}
const char* KindName(ValueKind kind);

// The kind a C++ parameter type travels as (used by the typed call handlers).
template <class T>
constexpr ValueKind KindOfType() {
    static_assert(std::variant_size_v<Value> == 5);
    if constexpr (std::is_same_v<T, int32_t>)
        return ValueKind::Int;
    else if constexpr (std::is_same_v<T, float>)
        return ValueKind::Float;
    else if constexpr (std::is_same_v<T, std::string>)
        return ValueKind::String;
    else if constexpr (std::is_same_v<T, engine::Vector3>)
        return ValueKind::Vector3;
    else {
        static_assert(std::is_same_v<T, engine::Quaternion>, "not a value kind the wire carries");
        return ValueKind::Quaternion;
    }
}

// "int, float, string" for log lines about mismatched calls.
std::string DescribeKinds(const std::vector<Value>& values);

}  // namespace net
