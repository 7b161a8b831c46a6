// The run settings (`--set KEY=VALUE`) this game reads, in one list, so that a mistyped key is
// refused at start instead of being kept and never read. The engine and the game read each
// setting where they use it and know nothing of this list: a key read anywhere new belongs here
// too. Families ("store.game.<N>") are known by their prefix. Only values of a fixed form
// (switches, the server address) are checked here; a number out of range is a warning where it
// is read, and the run goes on with the default.
//
// The environment (AVIORA_KEY) is not checked: a shell may hold variables of other versions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace frontend {

enum class SettingForm {
    Any,     // text, a path, an identifier or a number checked where it is read
    Switch,  // on or off (1 / 0, true / false, yes / no)
    AutoOrOff,
    Server,  // HOST:PORT
};

struct KnownSetting {
    std::string_view key;  // a family's ends with its prefix, e.g. "store.game."
    SettingForm form = SettingForm::Any;
    bool family = false;
};

// Every run setting a player or a script may set, sorted by key.
const std::vector<KnownSetting>& KnownRunSettings();

// The known keys as one line: "ads.appOpenId, ads.bannerId, ..., store.game.<0-56>, ...".
std::string KnownRunSettingKeys();

// Empty when `key` is known and `value` has its form; otherwise what is wrong, in a few words
// with no key or value in them (the caller names those).
std::string CheckRunSetting(const std::string& key, const std::string& value);

// HOST:PORT with a host and a port from 1 to 65535.
bool IsServerAddress(const std::string& text);

}  // namespace frontend
