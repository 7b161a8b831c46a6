// The profile file: one SQLite connection to one key-value table.
//
//   prefs(key TEXT PRIMARY KEY, kind TEXT 'int' | 'float' | 'string', value)
//
// The value column has no declared type so each value keeps its own storage class: integers stay
// INTEGER, floats are REAL (a float widens to a double and back exactly), strings are BLOBs so any
// bytes, UTF-8 or not, come back as they went in. Each write is its own short transaction, so two
// game processes sharing a file only ever wait for each other briefly.
//
// Engine-internal: PrefsStore is the only user. SQLite types appear here only as opaque handles.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/PrefsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsDatabase {
  public:
    // Why a file could not serve, which decides what the store does with it.
    enum class Fault {
        None,
        // Not a database, damaged, not ours, or not openable by us: rename it aside, start fresh.
        BadFile,
        // Busy, out of space, an I/O error, read-only: the file may be fine, so leave it alone.
        Unavailable,
    };

    struct Opened {
        std::unique_ptr<PrefsDatabase> database;  // null when the open failed
        std::vector<PrefsStore::Entry> entries;   // every readable row
        Fault fault = Fault::None;
        std::string reason;
    };

    // Opens or creates the file at `path`, checks it and reads every row.
    static Opened OpenFile(const std::string& path);
    // A database that lives and dies with the process.
    static Opened OpenInMemory();

    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    // Stores one entry, replacing whatever the key held. On failure `reason` says why.
    bool Write(const PrefsStore::Entry& entry, std::string& reason);

  private:
    explicit PrefsDatabase(sqlite3* db) : db_(db) {}
    static Opened Open(const std::string& path, bool inMemory);
    Fault Start(bool inMemory, std::vector<PrefsStore::Entry>& entries, std::string& reason);
    Fault CheckLayout(std::string& reason);
    int PrepareWrite();
    Fault LoadRows(std::vector<PrefsStore::Entry>& entries, std::string& reason);

    sqlite3* db_;
    sqlite3_stmt* upsert_ = nullptr;
};

}  // namespace engine
