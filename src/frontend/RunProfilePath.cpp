#include "frontend/RunProfilePath.h"

#include "engine/app/Log.h"
#include "engine/prefs/PrefsStore.h"

namespace frontend {

std::string RunProfilePath(const std::optional<std::string>& named) {
    return named ? *named : engine::PrefsStore::DefaultPath();
}

void NoteProfileInWorkingFolder(const std::optional<std::string>& named, const std::string& path) {
    if (named || engine::PrefsStore::HasDataFolder()) return;
    engine::EngineLog().warn(
        "profile: neither HOME nor XDG_DATA_HOME is set, so the profile is kept in the working "
        "folder: {}",
        path);
}

}  // namespace frontend
