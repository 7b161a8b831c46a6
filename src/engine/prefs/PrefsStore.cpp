#include "engine/prefs/PrefsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/app/Log.h"
#include "engine/prefs/PrefsDatabase.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A name is free when nothing at all, not even a dangling link, answers to it.
bool IsFree(const fs::path& name, std::error_code& error) {
    fs::file_status status = fs::symlink_status(name, error);
    if (status.type() == fs::file_type::not_found) {
        // A missing name can come back with an error set too. Clearing it lets callers tell the
        // two kinds of false apart: with an error the look-up failed, without one the name is
        // taken.
        error.clear();
        return true;
    }
    return false;
}

// Renames a damaged profile out of the way, with its journal files, which belong to it: a stale
// "-wal" left beside the fresh file would be replayed into it. Nothing is ever deleted, so the old
// profile can still be rescued by hand.
bool MoveAside(const std::string& path, std::string& aside, std::string& reason) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = path + ".corrupt-" + stamp;
    aside = base;
    std::error_code error;
    // Tries base, then base-2, base-3 and so on up to base-1000, which matters when two profiles
    // are moved aside within the same second. A failed look-up ends the search at once, since it
    // would say nothing about the next name either.
    for (int copy = 2; !IsFree(aside, error); ++copy) {
        if (error || copy > 1000) {
            reason = error ? error.message() : "no free name beside it";
            return false;
        }
        aside = base + "-" + std::to_string(copy);
    }

    // A rename silently replaces an existing file on POSIX systems, so the search for a free name
    // has to come first or an earlier rescued profile could be lost.
    fs::rename(path, aside, error);
    if (error) {
        reason = error.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        // SQLite finds a journal by adding the suffix to the database's full name, so the files
        // move to aside + suffix and still belong to the renamed profile. A suffix with no file is
        // simply skipped.
        if (IsFree(path + suffix, error)) continue;
        if (!error) fs::rename(path + suffix, aside + suffix, error);
        if (error) {
            EngineLog().error("profile: could not move {}{} aside: {}", path, suffix,
                              error.message());
        }
    }
    return true;
}

// Makes the new profile file here rather than leaving it to SQLite, which reports a refused create
// only as "unable to open": the player is told what the system said.
bool CreateEmpty(const std::string& path, std::error_code& error) {
    int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // EEXIST counts as success: something took the name after the caller looked, or the path is a
    // dangling link, which looks missing to fs::status but is refused by O_EXCL. Opening it is
    // then left to PrefsDatabase.
    if (file < 0 && errno != EEXIST) {
        error.assign(errno, std::system_category());
        return false;
    }
    // The file stays empty on purpose: SQLite treats a zero-length file as a new database.
    if (file >= 0) ::close(file);
    return true;
}

// Relative XDG paths are invalid and are ignored, as the XDG base directory rules ask.
const char* DataHome() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    return dataHome && dataHome[0] == '/' ? dataHome : nullptr;
}

const char* Home() {
    const char* home = std::getenv("HOME");
    return home && home[0] != '\0' ? home : nullptr;
}

}  // namespace

// Defined here and not in the header because unique_ptr needs the complete PrefsDatabase type,
// which only this side includes.
PrefsStore::PrefsStore() = default;

// Quietly: the process-wide store dies at exit, possibly after the log itself.
PrefsStore::~PrefsStore() = default;

PrefsStore& PrefsStore::Current() {
    // Built on the first call; the language makes that first construction happen once even when
    // several threads arrive together.
    static PrefsStore store;
    return store;
}

std::string PrefsStore::DefaultPath() {
    if (const char* dataHome = DataHome()) return std::string(dataHome) + "/aviora/profile.db";
    if (const char* home = Home()) return std::string(home) + "/.local/share/aviora/profile.db";
    // Where runs without a home have always kept it, so their profiles stay theirs.
    std::error_code error;
    fs::path here = fs::absolute("profile.db", error);
    return error ? "profile.db" : here.string();
}

bool PrefsStore::HasDataFolder() {
    return DataHome() || Home();
}

bool PrefsStore::Open(const std::string& path) {
    Close();
    if (path.empty()) {
        EngineLog().error("profile: no file named; this run keeps the profile in memory only");
        UseMemory("no profile file was named");
        return false;
    }
    std::error_code error;
    fs::path file(path);
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), error);
    if (error) {
        EngineLog().error(
            "profile: cannot make a folder for '{}': {}; this run keeps the profile "
            "in memory only",
            path, error.message());
        UseMemory("its folder cannot be made: " + error.message());
        return false;
    }
    fs::file_status status = fs::status(file, error);
    bool exists = status.type() != fs::file_type::not_found;
    if (error && exists) {
        // A symlink loop, say: whatever the path leads to is the player's, untouched.
        EngineLog().error(
            "profile: cannot use '{}': {}; left it alone, this run keeps the profile in "
            "memory only",
            path, error.message());
        UseMemory(error.message());
        return false;
    }
    if (exists && !fs::is_regular_file(status)) {
        // A folder or a device given by mistake is the player's own: never move it.
        EngineLog().error(
            "profile: '{}' is not a file; left it alone, this run keeps the profile "
            "in memory only",
            path);
        UseMemory("the profile is not a file");
        return false;
    }

    if (!exists && !CreateEmpty(path, error)) {
        EngineLog().error(
            "profile: cannot create '{}': {}; this run keeps the profile in memory only", path,
            error.message());
        UseMemory("it cannot be created: " + error.message());
        return false;
    }

    PrefsDatabase::Opened opened = PrefsDatabase::OpenFile(path);
    if (opened.fault == PrefsDatabase::Fault::Damaged) {
        std::string aside;
        std::string reason;
        if (!MoveAside(path, aside, reason)) {
            EngineLog().error(
                "profile: '{}' is damaged ({}) and cannot be moved aside ({}); "
                "this run keeps the profile in memory only",
                path, opened.reason, reason);
            UseMemory("it is damaged: " + opened.reason);
            return false;
        }
        EngineLog().error(
            "profile: '{}' is damaged ({}); kept it as '{}' and started a fresh "
            "profile",
            path, opened.reason, aside);
        opened = PrefsDatabase::OpenFile(path);
    }
    if (opened.fault != PrefsDatabase::Fault::None) {
        if (opened.fault == PrefsDatabase::Fault::NotOurs) {
            EngineLog().error(
                "profile: '{}' is another program's database ({}); left it untouched, this run "
                "keeps the profile in memory only",
                path, opened.reason);
        } else if (opened.fault == PrefsDatabase::Fault::NoPermission) {
            EngineLog().error(
                "profile: no permission to open '{}' ({}); left it where it is, this run keeps "
                "the profile in memory only",
                path, opened.reason);
        } else {
            EngineLog().error(
                "profile: cannot use '{}' ({}); left it where it is, this run keeps the profile "
                "in memory only",
                path, opened.reason);
        }
        UseMemory(opened.fault == PrefsDatabase::Fault::NotOurs
                      ? "the file belongs to another program"
                      : opened.reason);
        return false;
    }

    if (opened.database) {
        database_ = std::move(opened.database);
        onFile_ = true;
    } else {
        UseMemory(opened.reason.empty() ? "the file is read-only" : opened.reason);
        readOnly_ = true;
    }
    for (Entry& entry : opened.entries) {
        std::string key = entry.key;
        values_.insert_or_assign(std::move(key), std::move(entry));
    }
    path_ = path;
    if (readOnly_) {
        EngineLog().warn(
            "profile: opened '{}' read-only ({} keys): {}; the progress of this run will not "
            "be saved",
            path, values_.size(), opened.reason);
    } else {
        EngineLog().info("profile: opened '{}' ({} keys)", path, values_.size());
    }
    return true;
}

void PrefsStore::Close() {
    database_.reset();
    values_.clear();
    path_.clear();
    readOnly_ = false;
    onFile_ = false;
    saveProblem_.clear();
    unsaved_.clear();
    batched_.clear();
}

// Only the file side: the values stay as they are.
void PrefsStore::UseMemory(const std::string& why) {
    onFile_ = false;
    saveProblem_ = why;
    PrefsDatabase::Opened opened = PrefsDatabase::OpenInMemory();
    if (!opened.database) {
        EngineLog().error("profile: cannot start an in-memory profile: {}", opened.reason);
    }
    database_ = std::move(opened.database);
}

// The pointer refers into the map and stays valid until Close, since std::map does not move its
// nodes, though a later write to the key changes what it points at.
const PrefsStore::Entry* PrefsStore::Find(const std::string& key, PrefKind kind) const {
    auto found = values_.find(key);
    if (found == values_.end() || found->second.kind != kind) return nullptr;
    return &found->second;
}

std::optional<int32_t> PrefsStore::GetInt(const std::string& key) const {
    const Entry* entry = Find(key, PrefKind::Int);
    if (!entry) return std::nullopt;
    return entry->intValue;
}

std::optional<float> PrefsStore::GetFloat(const std::string& key) const {
    const Entry* entry = Find(key, PrefKind::Float);
    if (!entry) return std::nullopt;
    return entry->floatValue;
}

std::optional<std::string> PrefsStore::GetString(const std::string& key) const {
    const Entry* entry = Find(key, PrefKind::String);
    if (!entry) return std::nullopt;
    return entry->stringValue;
}

// Like the other setters, starts from a fresh Entry that replaces the old one whole, so a key that
// changes kind keeps nothing of its former value.
void PrefsStore::SetInt(const std::string& key, int32_t value) {
    Entry entry;
    entry.key = key;
    entry.kind = PrefKind::Int;
    entry.intValue = value;
    Write(std::move(entry));
}

void PrefsStore::SetFloat(const std::string& key, float value) {
    Entry entry;
    entry.key = key;
    entry.kind = PrefKind::Float;
    entry.floatValue = value;
    Write(std::move(entry));
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
    Entry entry;
    entry.key = key;
    entry.kind = PrefKind::String;
    entry.stringValue = value;
    Write(std::move(entry));
}

void PrefsStore::Write(Entry entry) {
    if (!database_) {
        EngineLog().warn(
            "profile: '{}' written before any profile file was opened; this run "
            "keeps the profile in memory only",
            entry.key);
        UseMemory("no profile file is open");
    }
    if (batchDepth_ > 0) {
        batched_.push_back(entry);
    } else {
        Store({&entry, 1});
    }
    std::string key = entry.key;
    values_.insert_or_assign(std::move(key), std::move(entry));
}

void PrefsStore::Store(std::span<const Entry> entries) {
    if (!database_) return;
    for (const Entry& entry : entries) unsaved_.erase(entry.key);  // the newer value wins
    std::string reason;
    if (!database_->Write(entries, reason)) {
        saveProblem_ = reason.empty() ? "the file refused the write" : reason;
        // Kept to be stored again: a disk that had filled up and has room again then holds every
        // value this run reads back, not only the ones written after it recovered.
        if (onFile_)
            for (const Entry& entry : entries) unsaved_.insert_or_assign(entry.key, entry);
        std::string keys;
        for (const Entry& entry : entries) keys += (keys.empty() ? "'" : ", '") + entry.key + "'";
        EngineLog().error(
            "profile: could not store {} in '{}': {}; the {} for this run{}", keys,
            path_.empty() ? "memory" : path_, reason,
            entries.size() == 1 ? "value holds" : "values hold",
            onFile_ ? " and will be stored with the next write the file takes" : " only");
        return;
    }
    if (!onFile_) return;
    if (!unsaved_.empty()) {
        // On their own, after the new values: one value the file keeps refusing must not hold
        // every later write back with it.
        std::vector<Entry> waiting;
        for (const auto& [key, entry] : unsaved_) waiting.push_back(entry);
        if (!database_->Write(waiting, reason)) {
            saveProblem_ = reason.empty() ? "the file refused the write" : reason;
            return;
        }
        EngineLog().info("profile: stored {} value(s) an earlier write could not", waiting.size());
        unsaved_.clear();
    }
    saveProblem_.clear();
}

PrefsStore::Batch::Batch(PrefsStore& store) : store_(store) {
    ++store_.batchDepth_;
}

PrefsStore::Batch::~Batch() {
    // Only the outermost batch writes: with two nested, the inner one takes the depth from 2 to 1
    // and returns, the outer one reaches 0 and stores everything.
    if (--store_.batchDepth_ > 0) return;
    std::vector<Entry> entries = std::move(store_.batched_);
    // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly
    // before the next batch.
    store_.batched_.clear();
    store_.Store(entries);
}

std::vector<PrefsStore::Entry> PrefsStore::All() const {
    std::vector<Entry> all;
    all.reserve(values_.size());
    for (const auto& [key, entry] : values_) all.push_back(entry);
    return all;
}

}  // namespace engine
