#include "engine/prefs/PrefsDatabase.h"

#include <sqlite3.h>

#include <chrono>
#include <limits>
#include <string_view>

#include "engine/app/Log.h"

namespace engine {
namespace {

// Two game processes on one file wait this long for each other's write before a write fails.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kKindNames[] = {"int", "float", "string"};

const char* KindName(PrefKind kind) {
    return kKindNames[static_cast<int>(kind)];
}

bool ParseKind(std::string_view name, PrefKind& kind) {
    for (int i = 0; i < 3; ++i) {
        if (name == kKindNames[i]) {
            kind = static_cast<PrefKind>(i);
            return true;
        }
    }
    return false;
}

PrefsDatabase::Fault FaultOf(int code) {
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
            return PrefsDatabase::Fault::BadFile;
        default:
            return PrefsDatabase::Fault::Unavailable;
    }
}

std::string ColumnString(sqlite3_stmt* row, int column) {
    const void* bytes = sqlite3_column_blob(row, column);
    int size = sqlite3_column_bytes(row, column);
    return bytes ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(size))
                 : std::string();
}

// Runs a statement expected to answer one text value (the pragmas that report a result).
int QueryText(sqlite3* db, const char* sql, std::string& answer) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            answer = ColumnString(statement, 0);
            code = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return code;
}

// Switching a fresh file to WAL needs it to itself for a moment, and SQLite answers "busy" at
// once there instead of waiting (a wait could deadlock), so two games starting together on a new
// profile retry for as long as a write would wait.
int SwitchToWal(sqlite3* db, std::string& journalMode) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    for (;;) {
        int code = QueryText(db, "PRAGMA journal_mode=WAL", journalMode);
        if ((code & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline) {
            return code;
        }
        sqlite3_sleep(1);
    }
}

// Reads one row into `entry`; false (with the problem) for rows this version cannot use, which
// stay in the file untouched.
bool DecodeRow(sqlite3_stmt* row, PrefsStore::Entry& entry, std::string& problem) {
    entry.key = ColumnString(row, 0);
    if (!ParseKind(ColumnString(row, 1), entry.kind)) {
        problem = "unknown kind '" + ColumnString(row, 1) + "'";
        return false;
    }
    int type = sqlite3_column_type(row, 2);
    switch (entry.kind) {
        case PrefKind::Int: {
            sqlite3_int64 value = sqlite3_column_int64(row, 2);
            if (type != SQLITE_INTEGER || value < std::numeric_limits<int32_t>::min() ||
                value > std::numeric_limits<int32_t>::max()) {
                problem = "not a 32-bit integer";
                return false;
            }
            entry.intValue = static_cast<int32_t>(value);
            return true;
        }
        case PrefKind::Float:
            // SQLite keeps a NaN as NULL.
            if (type == SQLITE_NULL) {
                entry.floatValue = std::numeric_limits<float>::quiet_NaN();
                return true;
            }
            if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) {
                problem = "not a number";
                return false;
            }
            entry.floatValue = static_cast<float>(sqlite3_column_double(row, 2));
            return true;
        case PrefKind::String:
            if (type != SQLITE_BLOB && type != SQLITE_TEXT) {
                problem = "not a string";
                return false;
            }
            entry.stringValue = ColumnString(row, 2);
            return true;
    }
    return false;
}

}  // namespace

PrefsDatabase::Opened PrefsDatabase::OpenFile(const std::string& path) {
    return Open(path, false);
}

PrefsDatabase::Opened PrefsDatabase::OpenInMemory() {
    return Open(":memory:", true);
}

PrefsDatabase::Opened PrefsDatabase::Open(const std::string& path, bool inMemory) {
    Opened opened;
    sqlite3* db = nullptr;
    int code =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The handle exists even when the open failed, so it is owned from here on.
    std::unique_ptr<PrefsDatabase> database(new PrefsDatabase(db));
    if (code != SQLITE_OK) {
        opened.fault = FaultOf(code);
        opened.reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        return opened;
    }
    sqlite3_extended_result_codes(db, 1);
    opened.fault = database->Start(inMemory, opened.entries, opened.reason);
    if (opened.fault == Fault::None) opened.database = std::move(database);
    return opened;
}

PrefsDatabase::Fault PrefsDatabase::Start(bool inMemory, std::vector<PrefsStore::Entry>& entries,
                                          std::string& reason) {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // Only reads until the file is known to be a sound profile, so one that is not is moved aside
    // exactly as it was found. The first read is where garbage and foreign files fail.
    std::string check;
    int code = QueryText(db_, "PRAGMA quick_check(1)", check);
    if (code != SQLITE_OK) {
        reason = sqlite3_errmsg(db_);
        return FaultOf(code);
    }
    if (check != "ok") {
        reason = "integrity check failed: " + check;
        return Fault::BadFile;
    }
    Fault fault = CheckLayout(reason);
    if (fault != Fault::None) return fault;

    // A file we may read but not write (made by another user, say) still shows the player's
    // profile; every write then fails and is logged, and the file is left as it is.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        EngineLog().warn("profile: the file is read-only; changes made in this run are not kept");
        code = PrepareWrite();
        if (code != SQLITE_OK) {
            reason = sqlite3_errmsg(db_);
            return FaultOf(code);
        }
        return LoadRows(entries, reason);
    }

    std::string journalMode;
    code = SwitchToWal(db_, journalMode);
    if (code != SQLITE_OK) {
        reason = sqlite3_errmsg(db_);
        return FaultOf(code);
    }
    if (!inMemory && journalMode != "wal") {
        EngineLog().warn("profile: the file system refused the WAL journal (got '{}')",
                         journalMode);
    }

    // With WAL, NORMAL means a commit has handed its frames to the kernel (write()) before the
    // write returns: a killed or crashed game loses nothing. Only a power cut can drop the writes
    // since the last checkpoint, and even then the file stays consistent. FULL would add an fsync
    // to every changed value, on the main thread: milliseconds on phone flash, a dropped frame
    // each time a race ends and writes its coins, bests and counters.
    code = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_exec(db_,
                            "CREATE TABLE IF NOT EXISTS prefs ("
                            "key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)",
                            nullptr, nullptr, nullptr);
    }
    if (code == SQLITE_OK) code = PrepareWrite();
    if (code != SQLITE_OK) {
        reason = sqlite3_errmsg(db_);
        return FaultOf(code);
    }
    return LoadRows(entries, reason);
}

int PrefsDatabase::PrepareWrite() {
    return sqlite3_prepare_v3(db_,
                              "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                              "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, "
                              "value = excluded.value",
                              -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
}

PrefsDatabase::Fault PrefsDatabase::CheckLayout(std::string& reason) {
    sqlite3_stmt* info = nullptr;
    int code = sqlite3_prepare_v2(db_, "PRAGMA table_info(prefs)", -1, &info, nullptr);
    std::vector<std::string> columns;
    while (code == SQLITE_OK && (code = sqlite3_step(info)) == SQLITE_ROW) {
        bool primaryKey = sqlite3_column_int(info, 5) != 0;
        columns.push_back(ColumnString(info, 1) + (primaryKey ? " (primary key)" : ""));
        code = SQLITE_OK;
    }
    sqlite3_finalize(info);
    if (code != SQLITE_DONE) {
        reason = sqlite3_errmsg(db_);
        return FaultOf(code);
    }
    // No table yet: a fresh file.
    if (columns.empty()) return Fault::None;
    const std::vector<std::string> expected = {"key (primary key)", "kind", "value"};
    if (columns != expected) {
        reason = "its prefs table has another layout";
        return Fault::BadFile;
    }
    return Fault::None;
}

PrefsDatabase::Fault PrefsDatabase::LoadRows(std::vector<PrefsStore::Entry>& entries,
                                             std::string& reason) {
    sqlite3_stmt* select = nullptr;
    int code = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &select, nullptr);
    if (code != SQLITE_OK) {
        reason = sqlite3_errmsg(db_);
        return FaultOf(code);
    }
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
        PrefsStore::Entry entry;
        std::string problem;
        if (DecodeRow(select, entry, problem)) {
            entries.push_back(std::move(entry));
        } else {
            EngineLog().warn("profile: ignoring stored key '{}': {}", entry.key, problem);
        }
    }
    if (code != SQLITE_DONE) reason = sqlite3_errmsg(db_);
    sqlite3_finalize(select);
    return code == SQLITE_DONE ? Fault::None : FaultOf(code);
}

PrefsDatabase::~PrefsDatabase() {
    sqlite3_finalize(upsert_);
    sqlite3_close_v2(db_);
}

bool PrefsDatabase::Write(const PrefsStore::Entry& entry, std::string& reason) {
    int code = sqlite3_bind_text64(upsert_, 1, entry.key.data(), entry.key.size(), SQLITE_STATIC,
                                   SQLITE_UTF8);
    if (code == SQLITE_OK)
        code = sqlite3_bind_text(upsert_, 2, KindName(entry.kind), -1, SQLITE_STATIC);
    if (code == SQLITE_OK) {
        switch (entry.kind) {
            case PrefKind::Int:
                code = sqlite3_bind_int(upsert_, 3, entry.intValue);
                break;
            case PrefKind::Float:
                code = sqlite3_bind_double(upsert_, 3, entry.floatValue);
                break;
            case PrefKind::String:
                // data() is never null, so an empty string stays an empty BLOB rather than NULL.
                code = sqlite3_bind_blob64(upsert_, 3, entry.stringValue.data(),
                                           entry.stringValue.size(), SQLITE_STATIC);
                break;
        }
    }
    if (code == SQLITE_OK) code = sqlite3_step(upsert_);
    if (code != SQLITE_DONE) reason = sqlite3_errmsg(db_);
    sqlite3_reset(upsert_);
    // The bindings point into `entry`, which the caller is free to destroy.
    sqlite3_clear_bindings(upsert_);
    return code == SQLITE_DONE;
}

}  // namespace engine
