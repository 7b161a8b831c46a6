// The profile file: one SQLite connection to one key-value table.
//
//   prefs(key TEXT PRIMARY KEY, kind TEXT 'int' | 'float' | 'string', value)
//
// The value column has no declared type so each value keeps its own storage class: integers stay
// INTEGER, floats are REAL (a float widens to a double and back exactly), strings are BLOBs so any
// bytes, UTF-8 or not, come back as they went in. Each write, or each batch of the writes of one
// event, is one short transaction, so two game processes sharing a file only ever wait for each
// other briefly.
//
// A file is only ever written once it is known to be ours: a sound database with our prefs table,
// or an empty one. Another program's database is read at most.
//
// Engine-internal: PrefsStore is the only user. SQLite types appear here only as opaque handles.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/prefs/PrefsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsCheckpointer;

class PrefsDatabase {
  public:
    // Why a file could not serve, which decides what the store does with it.
    enum class Fault {
        None,
        // SQLite reports it damaged or not a database: it can go aside for a fresh profile.
        Damaged,
        // A sound database of another program: never written, never moved.
        NotOurs,
        // We may not read it: it stays where it is.
        NoPermission,
        // Busy, out of space, an I/O error: the file may well be fine, so it stays as it is.
        Unavailable,
    };

    struct Opened {
        // Null when the open failed, and for a file that could only be read.
        std::unique_ptr<PrefsDatabase> database;
        std::vector<PrefsStore::Entry> entries;  // every readable row
        Fault fault = Fault::None;
        // Why the open failed, or why a file that was read cannot be written.
        std::string reason;
        // The file was read but cannot be written (its mode, its folder, a full disk).
        bool readOnly = false;
    };

    // Opens or creates the file at `path`, checks it and reads every row. A file that cannot be
    // opened for writing is opened for reading instead and comes back `readOnly`.
    static Opened OpenFile(const std::string& path);
    // A database that lives and dies with the process.
    static Opened OpenInMemory();

    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    // Stores the entries in one transaction, each replacing whatever its key held: the file
    // holds all of them or, on failure, none. On failure `reason` says why.
    bool Write(std::span<const PrefsStore::Entry> entries, std::string& reason);

  private:
    enum class Access { Write, Read, Memory };

    explicit PrefsDatabase(sqlite3* db);
    static Opened Attempt(const std::string& name, int flags, Access access);
    static Opened OpenForReading(const std::string& path);
    Fault Start(Access access, Opened& opened);
    Fault CheckOwnership(bool& hasTable, std::string& reason);
    int PrepareWrites();
    Fault LoadRows(std::vector<PrefsStore::Entry>& entries, std::string& reason);
    bool Upsert(const PrefsStore::Entry& entry, std::string& reason);
    bool Run(sqlite3_stmt* statement, std::string& reason);

    sqlite3* db_;
    std::unique_ptr<PrefsCheckpointer> checkpointer_;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
};

}  // namespace engine
