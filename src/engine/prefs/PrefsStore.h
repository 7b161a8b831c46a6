// The persisted key-value profile of the installation.
//
// Every value lives in an in-memory map that answers reads at once, and every write also goes
// straight into the profile file before it returns (the writes of one Batch together, as it
// ends), so nobody ever flushes and a killed process loses nothing it had written. The file side
// (SQLite) lives in PrefsDatabase; nothing of it shows here, so the game can use the store without
// seeing the library.
//
// A key holds one value of one kind. Reading it as another kind finds nothing, and writing it with
// another kind replaces the old value: callers pick their own defaults for "nothing".
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

enum class PrefKind { Int, Float, String };

class PrefsDatabase;

class PrefsStore {
  public:
    struct Entry {
        std::string key;
        PrefKind kind = PrefKind::Int;
        int32_t intValue = 0;
        float floatValue = 0.0f;
        std::string stringValue;
    };

    PrefsStore();
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // The store the whole process shares. Until someone opens a file, it reads as empty, and the
    // first write starts an in-memory profile (with a warning) so unit tests need no file.
    static PrefsStore& Current();

    // $XDG_DATA_HOME/aviora/profile.db, else $HOME/.local/share/aviora/profile.db, else (no
    // data folder) profile.db in the working folder, named in full.
    static std::string DefaultPath();
    // False when neither XDG_DATA_HOME (an absolute path) nor HOME names a data folder, so the
    // default profile is in the working folder.
    static bool HasDataFolder();

    // Opens or creates the profile file, making its folders. A file SQLite reports as damaged or
    // not a database is renamed to "<path>.corrupt-<time>" (kept for rescue) and a fresh profile
    // starts in its place. A file that cannot be written (its mode, its folder, a full disk) is
    // read and shown, and this run's writes live in memory only. Anything else (another program's
    // database, a file we may not read, a path that is no file) is left exactly as it is and the
    // run goes on in memory. Returns false when no file could be read at all.
    bool Open(const std::string& path);

    // Forgets every value and lets go of the file; later reads find nothing.
    void Close();

    // The file the profile was read from, or empty while it lives in memory only.
    const std::string& Path() const { return path_; }
    // The file could be read but not written: writes hold for this run only.
    bool ReadOnly() const { return readOnly_; }

    // Whether this run's writes are failing to reach the profile file, and why in a few words
    // (the file's own path is in the log). Set when the file could not be opened, or only for
    // reading, and by a write the file refused; cleared once a later write has stored that one's
    // values too, so a disk that had filled up and has room again reads as fine. A screen can
    // show it as long as it holds.
    bool WriteFailed() const { return !saveProblem_.empty(); }
    const std::string& SaveProblem() const { return saveProblem_; }

    // Empty when the key is absent or holds another kind.
    std::optional<int32_t> GetInt(const std::string& key) const;
    std::optional<float> GetFloat(const std::string& key) const;
    std::optional<std::string> GetString(const std::string& key) const;

    // Stores the value in the file before returning (inside a Batch: before the batch ends). A
    // failed write is logged and the value still reads back for the rest of this run; it is
    // stored again after the next write the file takes.
    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    // Every value, sorted by key.
    std::vector<Entry> All() const;

    // Makes the writes of one event (a race's coins, best and finished-race count, say) reach the
    // file together: after a kill or a failed write it holds all of them or none. They are written
    // when the outermost batch ends, before its scope is left; reads see each value at once.
    class Batch {
      public:
        explicit Batch(PrefsStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        PrefsStore& store_;
    };

  private:
    const Entry* Find(const std::string& key, PrefKind kind) const;
    void Write(Entry entry);
    void Store(std::span<const Entry> entries);
    // Keeps the profile in memory from now on; `why` is what SaveProblem says meanwhile.
    void UseMemory(const std::string& why);

    std::unique_ptr<PrefsDatabase> database_;
    std::map<std::string, Entry> values_;
    std::string path_;
    bool readOnly_ = false;
    bool onFile_ = false;  // database_ is the profile file, not a stand-in in memory
    std::string saveProblem_;
    std::map<std::string, Entry> unsaved_;  // values the file refused, newest of each key
    int batchDepth_ = 0;
    std::vector<Entry> batched_;
};

}  // namespace engine
