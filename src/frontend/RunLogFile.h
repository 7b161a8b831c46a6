// The game's log file for bug reports: "aviora.log" (and the older "aviora.1.log", ...) in the
// game's data folder, the folder of the profile the run plays on. A run with --profile PATH keeps
// it beside PATH, so a test or a scripted run in a temp folder never writes into the player's
// home. Bots keep no profile and no log file: their server keeps the room's log.
//
// The file is kept for as long as the object lives, from before the profile is opened, so the
// lines about opening it are in the file too.
#pragma once

#include <string>

namespace frontend {

class RunLogFile {
  public:
    // `profilePath` is the profile file the run opens.
    explicit RunLogFile(const std::string& profilePath);
    ~RunLogFile();
    RunLogFile(const RunLogFile&) = delete;
    RunLogFile& operator=(const RunLogFile&) = delete;
};

}  // namespace frontend
