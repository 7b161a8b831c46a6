// The persisted key-value profile of the installation.
//
// Every value lives in an in-memory map that answers reads at once, and every write also goes
// straight into the profile file before it returns, so nobody ever flushes and a killed process
// loses nothing it had written. The file side (SQLite) lives in PrefsDatabase; nothing of it shows
// here, so the game can use the store without seeing the library.
//
// A key holds one value of one kind. Reading it as another kind finds nothing, and writing it with
// another kind replaces the old value: callers pick their own defaults for "nothing".
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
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

    // $XDG_DATA_HOME/aviora/profile.db, else $HOME/.local/share/aviora/profile.db, else
    // profile.db in the working folder.
    static std::string DefaultPath();

    // Opens or creates the profile file, making its folders. A damaged or unreadable file is
    // renamed to "<path>.corrupt-<time>" (kept for rescue) and a fresh profile starts in its
    // place. Returns false when no file could be used at all; the run then goes on in memory.
    bool Open(const std::string& path);

    // Forgets every value and lets go of the file; later reads find nothing.
    void Close();

    // The open file, or empty while the profile lives in memory only.
    const std::string& Path() const { return path_; }

    // Empty when the key is absent or holds another kind.
    std::optional<int32_t> GetInt(const std::string& key) const;
    std::optional<float> GetFloat(const std::string& key) const;
    std::optional<std::string> GetString(const std::string& key) const;

    // Stores the value in the file before returning. A failed write is logged and the value still
    // reads back for the rest of this run.
    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    // Every value, sorted by key.
    std::vector<Entry> All() const;

  private:
    const Entry* Find(const std::string& key, PrefKind kind) const;
    void Write(Entry entry);
    void UseMemory();

    std::unique_ptr<PrefsDatabase> database_;
    std::map<std::string, Entry> values_;
    std::string path_;
};

}  // namespace engine
