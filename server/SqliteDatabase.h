#pragma once
// One SQLite database file in WAL mode. The connection is shared by the server's threads, so every use
// holds `Lock()`; `Transaction` makes a change all or nothing.
#include <sqlite3.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

#include "server/SqliteStatement.h"

namespace korvane::server {

struct SqliteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SqliteDatabase {
public:
    // Opens (creating when missing) the database at `path`; throws SqliteError with the reason.
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs fixed SQL (schema, pragmas); never text built from a request.
    void Execute(std::string_view sql);
    SqliteStatement Prepare(std::string_view sql) { return SqliteStatement(db_, sql); }
    // Rows the last INSERT, UPDATE or DELETE changed.
    int64_t Changes() const { return sqlite3_changes64(db_); }
    std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock(mutex_); }

    // BEGIN IMMEDIATE on construction, ROLLBACK on destruction unless Commit was called.
    class Transaction {
    public:
        explicit Transaction(SqliteDatabase& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void Commit();

    private:
        SqliteDatabase& db_;
        std::unique_lock<std::recursive_mutex> lock_;
        bool done_ = false;
    };

private:
    sqlite3* db_ = nullptr;
    std::recursive_mutex mutex_;
};

}  // namespace korvane::server
