// Copies the profile's write-ahead log back into the file on a thread of its own. SQLite would
// otherwise do it inside the commit that fills the log, on the main thread: every thousandth
// write or so would take milliseconds and drop a frame. Every write is in the file (its log)
// before it returns either way; the checkpoint only moves it into place and keeps the log short.
//
// The thread has its own connection and runs passive checkpoints, which never hold up a write.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace engine {

class PrefsCheckpointer {
  public:
    // Starts the thread for the profile file at `path`, whose writes go through `writer`; false
    // (and SQLite's own checkpoints stay on) when its connection cannot be opened.
    bool Start(const std::string& path, sqlite3* writer);
    // Runs the last checkpoint it was asked for and ends the thread.
    ~PrefsCheckpointer();

  private:
    static int OnCommit(void* self, sqlite3* db, const char* name, int pages);
    void Run();

    sqlite3* writer_ = nullptr;
    sqlite3* db_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool due_ = false;
    bool stop_ = false;
};

}  // namespace engine
