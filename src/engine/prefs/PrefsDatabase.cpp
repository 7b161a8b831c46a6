#include "engine/prefs/PrefsDatabase.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>

#include "engine/app/Log.h"
#include "engine/prefs/PrefsCheckpointer.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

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
            return PrefsDatabase::Fault::Damaged;
        default:
            return PrefsDatabase::Fault::Unavailable;
    }
}

// SQLite's message, with the system's own reason where the file system said no (a permission, a
// full disk), which is what a player can act on.
std::string Describe(sqlite3* db, int code) {
    if (code == SQLITE_READONLY_DIRECTORY) return "its folder cannot be written";
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    int primary = code & 0xff;
    int error = db ? sqlite3_system_errno(db) : 0;
    if ((primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) && error != 0) {
        text += " (" + std::system_category().message(error) + ")";
    }
    return text;
}

bool IsPermissionError(sqlite3* db) {
    int error = db ? sqlite3_system_errno(db) : 0;
    return error == EACCES || error == EPERM;
}

// A URI that opens the file read-only and immutable: SQLite then takes no locks and needs no
// "-shm" beside it. Every byte that could mean something in a URI is escaped.
std::string ImmutableUri(const fs::path& file) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char byte : file.string()) {
        bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                     (byte >= '0' && byte <= '9') ||
                     std::string_view("/-._~").find(byte) != std::string_view::npos;
        if (plain) {
            uri += static_cast<char>(byte);
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xf];
        }
    }
    return uri + "?immutable=1";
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
    Opened opened = Attempt(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, Access::Write);
    if (opened.fault == Fault::None || opened.fault == Fault::Damaged ||
        opened.fault == Fault::NotOurs) {
        return opened;
    }
    // The file, its folder or the disk refuses writes (or the file even reads): a profile that
    // can still be read is shown as it is.
    Opened view = OpenForReading(path);
    if (view.fault == Fault::Unavailable) return opened;
    if (view.fault == Fault::None) view.reason = opened.reason;
    return view;
}

PrefsDatabase::Opened PrefsDatabase::OpenForReading(const std::string& path) {
    Opened opened = Attempt(path, SQLITE_OPEN_READONLY, Access::Read);
    if (opened.fault != Fault::Unavailable) return opened;
    // Reading a WAL file takes its "-shm" index, which a read-only folder or a full disk does not
    // let anyone create. The file alone is the whole profile as long as no change waits in a
    // "-wal" beside it (an immutable open would not see one), so it is then read directly.
    std::error_code error;
    uintmax_t waiting = fs::file_size(path + "-wal", error);
    if (error ? error != std::errc::no_such_file_or_directory : waiting > 0) return opened;
    fs::path absolute = fs::absolute(path, error);
    if (error) return opened;
    Opened direct =
        Attempt(ImmutableUri(absolute), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, Access::Read);
    if (direct.fault == Fault::Unavailable) return opened;
    return direct;
}

PrefsDatabase::Opened PrefsDatabase::OpenInMemory() {
    return Attempt(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, Access::Memory);
}

PrefsDatabase::Opened PrefsDatabase::Attempt(const std::string& name, int flags, Access access) {
    Opened opened;
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    // The handle exists even when the open failed, so it is owned from here on.
    std::unique_ptr<PrefsDatabase> database(new PrefsDatabase(db));
    if (code != SQLITE_OK) {
        opened.reason = Describe(db, code);
        opened.fault = (code & 0xff) == SQLITE_CANTOPEN && IsPermissionError(db)
                           ? Fault::NoPermission
                           : FaultOf(code);
        return opened;
    }
    sqlite3_extended_result_codes(db, 1);
    opened.fault = database->Start(access, opened);
    if (opened.fault == Fault::None && !opened.readOnly) opened.database = std::move(database);
    return opened;
}

PrefsDatabase::Fault PrefsDatabase::Start(Access access, Opened& opened) {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // Only reads until the file is known to be a sound profile, so one that is not is left (or
    // moved aside) exactly as it was found. The first read is where garbage fails.
    std::string check;
    int code = QueryText(db_, "PRAGMA quick_check(1)", check);
    if (code != SQLITE_OK) {
        opened.reason = Describe(db_, code);
        return FaultOf(code);
    }
    if (check != "ok") {
        opened.reason = "integrity check failed: " + check;
        return Fault::Damaged;
    }
    bool hasTable = false;
    Fault fault = CheckOwnership(hasTable, opened.reason);
    if (fault != Fault::None) return fault;

    // SQLite quietly opens a file it may not write (its mode, a read-only mount) for reading.
    if (access == Access::Read || sqlite3_db_readonly(db_, "main") == 1) {
        if (access != Access::Read) opened.reason = "the file is read-only";
        opened.readOnly = true;
        return hasTable ? LoadRows(opened.entries, opened.reason) : Fault::None;
    }

    std::string journalMode;
    code = SwitchToWal(db_, journalMode);
    if (code != SQLITE_OK) {
        opened.reason = Describe(db_, code);
        return FaultOf(code);
    }
    if (access != Access::Memory && journalMode != "wal") {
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
    if (code == SQLITE_OK) code = PrepareWrites();
    if (code != SQLITE_OK) {
        opened.reason = Describe(db_, code);
        return FaultOf(code);
    }
    if (access == Access::Write && journalMode == "wal") {
        auto checkpointer = std::make_unique<PrefsCheckpointer>();
        if (checkpointer->Start(sqlite3_db_filename(db_, "main"), db_))
            checkpointer_ = std::move(checkpointer);
    }
    return LoadRows(opened.entries, opened.reason);
}

int PrefsDatabase::PrepareWrites() {
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {"INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
         "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
         &upsert_},
        // IMMEDIATE takes the write lock up front, waiting for another game's write like a
        // single write does, instead of failing half way when a read lock cannot be upgraded.
        {"BEGIN IMMEDIATE", &begin_},
        {"COMMIT", &commit_},
        {"ROLLBACK", &rollback_},
    };
    for (const auto& [sql, statement] : statements) {
        int code = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        if (code != SQLITE_OK) return code;
    }
    return SQLITE_OK;
}

// Ours is a file with our prefs table, or with nothing in it at all (new, or emptied by hand).
// A database that holds anything else belongs to some other program.
PrefsDatabase::Fault PrefsDatabase::CheckOwnership(bool& hasTable, std::string& reason) {
    std::string others;
    int code =
        QueryText(db_, "SELECT count(*) FROM sqlite_master WHERE tbl_name <> 'prefs'", others);
    sqlite3_stmt* info = nullptr;
    if (code == SQLITE_OK) {
        code = sqlite3_prepare_v2(db_, "PRAGMA table_info(prefs)", -1, &info, nullptr);
    }
    std::vector<std::string> columns;
    while (code == SQLITE_OK && (code = sqlite3_step(info)) == SQLITE_ROW) {
        bool primaryKey = sqlite3_column_int(info, 5) != 0;
        columns.push_back(ColumnString(info, 1) + (primaryKey ? " (primary key)" : ""));
        code = SQLITE_OK;
    }
    if (code != SQLITE_DONE) reason = Describe(db_, code);
    sqlite3_finalize(info);
    if (code != SQLITE_DONE) return FaultOf(code);

    hasTable = !columns.empty();
    if (!hasTable) {
        if (others == "0") return Fault::None;
        reason = "it holds other tables and no prefs table";
        return Fault::NotOurs;
    }
    const std::vector<std::string> expected = {"key (primary key)", "kind", "value"};
    if (columns != expected) {
        reason = "its prefs table has another layout";
        return Fault::NotOurs;
    }
    return Fault::None;
}

PrefsDatabase::Fault PrefsDatabase::LoadRows(std::vector<PrefsStore::Entry>& entries,
                                             std::string& reason) {
    sqlite3_stmt* select = nullptr;
    int code = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &select, nullptr);
    if (code != SQLITE_OK) {
        reason = Describe(db_, code);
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
    if (code != SQLITE_DONE) reason = Describe(db_, code);
    sqlite3_finalize(select);
    return code == SQLITE_DONE ? Fault::None : FaultOf(code);
}

PrefsDatabase::PrefsDatabase(sqlite3* db) : db_(db) {}

PrefsDatabase::~PrefsDatabase() {
    // Its connection and thread go before the one it checkpoints for.
    checkpointer_.reset();
    for (sqlite3_stmt* statement : {upsert_, begin_, commit_, rollback_}) {
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db_);
}

bool PrefsDatabase::Write(std::span<const PrefsStore::Entry> entries, std::string& reason) {
    if (entries.empty()) return true;
    // A single value is a transaction of its own already.
    if (entries.size() == 1) return Upsert(entries[0], reason);
    if (!Run(begin_, reason)) return false;
    bool written = true;
    for (const PrefsStore::Entry& entry : entries) {
        written = Upsert(entry, reason);
        if (!written) break;
    }
    if (written) written = Run(commit_, reason);
    // Some failures (a full disk, say) have rolled the transaction back already.
    if (!written && sqlite3_get_autocommit(db_) == 0) {
        sqlite3_step(rollback_);
        sqlite3_reset(rollback_);
    }
    return written;
}

bool PrefsDatabase::Run(sqlite3_stmt* statement, std::string& reason) {
    int code = sqlite3_step(statement);
    if (code != SQLITE_DONE) reason = Describe(db_, code);
    sqlite3_reset(statement);
    return code == SQLITE_DONE;
}

bool PrefsDatabase::Upsert(const PrefsStore::Entry& entry, std::string& reason) {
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
    if (code != SQLITE_DONE) reason = Describe(db_, code);
    sqlite3_reset(upsert_);
    // The bindings point into `entry`, which the caller is free to destroy.
    sqlite3_clear_bindings(upsert_);
    return code == SQLITE_DONE;
}

}  // namespace engine
