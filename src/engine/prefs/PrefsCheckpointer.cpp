#include "engine/prefs/PrefsCheckpointer.h"

#include <sqlite3.h>

#include <chrono>

#include "engine/app/Log.h"

namespace engine {

namespace {
// SQLite's own threshold for its automatic checkpoint: the log stays a few megabytes at most.
constexpr int kCheckpointPages = 1000;
// A log can only start over once a checkpoint has caught up with it, which needs a moment
// without writes; the game writes a few values now and then, but a program that never stops
// writing would grow the log without end. Past this the writer checkpoints itself, as SQLite
// would.
constexpr int kWriterCheckpointPages = 16 * kCheckpointPages;
constexpr int kBusyTimeoutMs = 2000;
constexpr std::chrono::milliseconds kPause{20};
}  // namespace

bool PrefsCheckpointer::Start(const std::string& path, sqlite3* writer) {
    int code = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (code != SQLITE_OK) {
        EngineLog().warn("profile: no background checkpoint ({}); SQLite checkpoints as it writes",
                         db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // A connection learns that the file keeps a log only once it has read it; until then a
    // checkpoint does nothing.
    code = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        EngineLog().warn("profile: no background checkpoint ({}); SQLite checkpoints as it writes",
                         sqlite3_errmsg(db_));
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    thread_ = std::thread([this] { Run(); });
    // Replaces SQLite's automatic checkpoint on the writing connection.
    writer_ = writer;
    sqlite3_wal_hook(writer_, &PrefsCheckpointer::OnCommit, this);
    return true;
}

PrefsCheckpointer::~PrefsCheckpointer() {
    if (writer_) sqlite3_wal_hook(writer_, nullptr, nullptr);
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    sqlite3_close_v2(db_);
}

int PrefsCheckpointer::OnCommit(void* self, sqlite3* db, const char* name, int pages) {
    if (pages < kCheckpointPages) return SQLITE_OK;
    if (pages >= kWriterCheckpointPages) {
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }
    auto* checkpointer = static_cast<PrefsCheckpointer*>(self);
    {
        std::lock_guard lock(checkpointer->mutex_);
        checkpointer->due_ = true;
    }
    checkpointer->wake_.notify_one();
    return SQLITE_OK;
}

void PrefsCheckpointer::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return due_ || stop_; });
        if (!due_) return;
        due_ = false;
        lock.unlock();
        int logged = 0, copied = 0;
        int code =
            sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
        if (code != SQLITE_OK && code != SQLITE_BUSY)
            EngineLog().warn("profile: background checkpoint failed: {}", sqlite3_errmsg(db_));
        lock.lock();
        // The writes that came meanwhile wait for the next round; rounds back to back would
        // keep the disk busy syncing while the game writes.
        wake_.wait_for(lock, kPause, [this] { return stop_; });
    }
}

}  // namespace engine
