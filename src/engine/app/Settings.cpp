#include "engine/app/Settings.h"

#include <cctype>
#include <cstdlib>

namespace engine::Settings {

namespace {
std::map<std::string, std::string>& Values() {
    static std::map<std::string, std::string> values;
    return values;
}

// For example, "ads.fillRate" becomes "AVIORA_ADS_FILLRATE".
std::string EnvironmentName(const std::string& key) {
    std::string name = "AVIORA_";
    for (char c : key) {
        // std::toupper and std::isalnum are undefined for negative char values, hence the cast.
        unsigned char u = static_cast<unsigned char>(c);
        name += std::isalnum(u) ? static_cast<char>(std::toupper(u)) : '_';
    }
    return name;
}
}  // namespace

std::string Get(const std::string& key, const std::string& fallback) {
    auto it = Values().find(key);
    // A key set to an empty string still wins over the environment.
    if (it != Values().end()) return it->second;
    if (const char* env = std::getenv(EnvironmentName(key).c_str())) return env;
    return fallback;
}

void Set(const std::string& key, const std::string& value) {
    Values()[key] = value;
}

void Clear() {
    Values().clear();
}

std::optional<std::pair<std::string, std::string>> SplitAssignment(const std::string& assignment) {
    auto eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) return std::nullopt;
    return std::pair{assignment.substr(0, eq), assignment.substr(eq + 1)};
}

}  // namespace engine::Settings
