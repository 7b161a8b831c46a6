// Run settings: server address, application identity, advertisement unit ids, font path, ...
// Values come from the command line (--set KEY=VALUE) or the environment (AVIORA_KEY with dots
// as underscores, upper case); code supplies the default at the point of use. They are not the
// player's profile: nothing here is written back.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace engine::Settings {

// The value set for `key`, else the environment's, else `fallback`.
std::string Get(const std::string& key, const std::string& fallback = "");
void Set(const std::string& key, const std::string& value);
void Clear();
// Splits "KEY=VALUE" at the first '='; nothing for a line without one or with an empty key.
std::optional<std::pair<std::string, std::string>> SplitAssignment(const std::string& assignment);

}  // namespace engine::Settings
