// The profile file a run opens: --profile, else the data folder's. Without HOME and
// XDG_DATA_HOME there is no data folder and the file is kept in the working folder, where
// nobody would look for it, so the run says where it is, in full, once its log file is open.
#pragma once

#include <optional>
#include <string>

namespace frontend {

std::string RunProfilePath(const std::optional<std::string>& named);

// After the run's log file has started: one warning (standard error and the log file) naming
// the profile file when it is in the working folder for want of a data folder.
void NoteProfileInWorkingFolder(const std::optional<std::string>& named, const std::string& path);

}  // namespace frontend
