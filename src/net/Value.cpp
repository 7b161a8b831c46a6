/*
 * Names value kinds for log lines, one name per value in list order.
 */
#include "net/Value.h"

namespace net {

const char* KindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Int:
            return "int";
        case ValueKind::Float:
            return "float";
        case ValueKind::String:
            return "string";
        case ValueKind::Vector3:
            return "vector3";
        case ValueKind::Quaternion:
            return "quaternion";
    }
    // Reached only by a number outside the enum; with no default label above, compilers can warn
    // when a new kind lacks a name.
    return "?";
}

std::string DescribeKinds(const std::vector<Value>& values) {
    if (values.empty()) return "no values";
    std::string text;
    for (const Value& value : values) {
        if (!text.empty()) text += ", ";
        text += KindName(KindOf(value));
    }
    return text;
}

}  // namespace net
