#include "engine/prefs/PrefsStore.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/app/Log.h"
#include "engine/prefs/PrefsDatabase.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Renames an unusable profile out of the way, with its journal files, which belong to it: a stale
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
    for (int copy = 2; fs::exists(aside); ++copy) aside = base + "-" + std::to_string(copy);

    std::error_code error;
    fs::rename(path, aside, error);
    if (error) {
        reason = error.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        if (!fs::exists(path + suffix)) continue;
        fs::rename(path + suffix, aside + suffix, error);
        if (error) {
            EngineLog().error("profile: could not move {}{} aside: {}", path, suffix,
                              error.message());
        }
    }
    return true;
}

}  // namespace

PrefsStore::PrefsStore() = default;

// Quietly: the process-wide store dies at exit, possibly after the log itself.
PrefsStore::~PrefsStore() = default;

PrefsStore& PrefsStore::Current() {
    static PrefsStore store;
    return store;
}

std::string PrefsStore::DefaultPath() {
    // Relative XDG paths are invalid and are ignored, as the XDG base directory rules ask.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') return std::string(dataHome) + "/aviora/profile.db";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/aviora/profile.db";
    return "profile.db";
}

bool PrefsStore::Open(const std::string& path) {
    Close();
    if (path.empty()) {
        EngineLog().error("profile: no file named; this run keeps the profile in memory only");
        UseMemory();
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
        UseMemory();
        return false;
    }
    fs::file_status status = fs::status(file, error);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        // A folder or a device given by mistake is the player's own: never move it.
        EngineLog().error(
            "profile: '{}' is not a file; left it alone, this run keeps the profile "
            "in memory only",
            path);
        UseMemory();
        return false;
    }

    PrefsDatabase::Opened opened = PrefsDatabase::OpenFile(path);
    if (opened.fault == PrefsDatabase::Fault::BadFile && fs::exists(file)) {
        std::string aside;
        std::string reason;
        if (!MoveAside(path, aside, reason)) {
            EngineLog().error(
                "profile: '{}' is unusable ({}) and cannot be moved aside ({}); "
                "this run keeps the profile in memory only",
                path, opened.reason, reason);
            UseMemory();
            return false;
        }
        EngineLog().error(
            "profile: '{}' is unusable ({}); kept it as '{}' and started a fresh "
            "profile",
            path, opened.reason, aside);
        opened = PrefsDatabase::OpenFile(path);
    }
    if (!opened.database) {
        EngineLog().error(
            "profile: cannot use '{}' ({}); this run keeps the profile in memory only", path,
            opened.reason);
        UseMemory();
        return false;
    }

    database_ = std::move(opened.database);
    for (Entry& entry : opened.entries) {
        std::string key = entry.key;
        values_.insert_or_assign(std::move(key), std::move(entry));
    }
    path_ = path;
    EngineLog().info("profile: opened '{}' ({} keys)", path, values_.size());
    return true;
}

void PrefsStore::Close() {
    database_.reset();
    values_.clear();
    path_.clear();
}

void PrefsStore::UseMemory() {
    PrefsDatabase::Opened opened = PrefsDatabase::OpenInMemory();
    if (!opened.database) {
        EngineLog().error("profile: cannot start an in-memory profile: {}", opened.reason);
    }
    database_ = std::move(opened.database);
    values_.clear();
    path_.clear();
}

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
        UseMemory();
    }
    std::string reason;
    if (database_ && !database_->Write(entry, reason)) {
        EngineLog().error(
            "profile: could not store '{}' in '{}': {}; the value holds for this "
            "run only",
            entry.key, path_.empty() ? "memory" : path_, reason);
    }
    std::string key = entry.key;
    values_.insert_or_assign(std::move(key), std::move(entry));
}

std::vector<PrefsStore::Entry> PrefsStore::All() const {
    std::vector<Entry> all;
    all.reserve(values_.size());
    for (const auto& [key, entry] : values_) all.push_back(entry);
    return all;
}

}  // namespace engine
