#include "server/SqliteDatabase.h"

#include <sys/stat.h>

#include <filesystem>

namespace korvane::server {

SqliteDatabase::SqliteDatabase(const std::string& path) {
    std::error_code error;
    const bool existed = std::filesystem::exists(path, error);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw SqliteError("cannot open the database " + path + ": " + reason);
    }
    // The file holds the secret that signs upload addresses: readable by its owner only (SQLite gives
    // its WAL and shared-memory files the same permissions).
    if (!existed) chmod(path.c_str(), S_IRUSR | S_IWUSR);
    sqlite3_busy_timeout(db_, 5000);
    try {
        // WAL lets readers of other processes (a backup, an inspection) run beside the server.
        Execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    } catch (const SqliteError& e) {
        sqlite3_close(db_);
        throw SqliteError("cannot use the database " + path + ": " + e.what());
    }
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close(db_); }

void SqliteDatabase::Execute(std::string_view sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string reason = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw SqliteError(reason);
    }
}

SqliteDatabase::Transaction::Transaction(SqliteDatabase& db) : db_(db), lock_(db.Lock()) {
    db_.Execute("BEGIN IMMEDIATE");
}

SqliteDatabase::Transaction::~Transaction() {
    if (!done_) {
        try {
            db_.Execute("ROLLBACK");
        } catch (const SqliteError&) {
            // Nothing more to undo: SQLite has already rolled back a failed transaction.
        }
    }
}

void SqliteDatabase::Transaction::Commit() {
    db_.Execute("COMMIT");
    done_ = true;
}

}  // namespace korvane::server
