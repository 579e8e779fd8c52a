// A prepared SQLite statement that finalises itself: the platform's own tables in the settings
// database (the games service's) are written through these, with bound values only.
#pragma once
#include <sqlite3.h>

#include <string>
#include <string_view>

namespace sky {

class SqliteStmt {
public:
    SqliteStmt(sqlite3* db, const char* sql) {
        if (db) sqlite3_prepare_v2(db, sql, -1, &s_, nullptr);
    }
    ~SqliteStmt() { sqlite3_finalize(s_); }
    SqliteStmt(const SqliteStmt&) = delete;
    SqliteStmt& operator=(const SqliteStmt&) = delete;
    sqlite3_stmt* get() const { return s_; }
    explicit operator bool() const { return s_ != nullptr; }

    SqliteStmt& Bind(int i, std::string_view text) {
        if (s_) sqlite3_bind_text(s_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    SqliteStmt& Bind(int i, long long v) {
        if (s_) sqlite3_bind_int64(s_, i, v);
        return *this;
    }
    SqliteStmt& Bind(int i, double v) {
        if (s_) sqlite3_bind_double(s_, i, v);
        return *this;
    }
    // One step: SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return s_ ? sqlite3_step(s_) : SQLITE_ERROR; }
    std::string Text(int column) const {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, column));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, column))) : std::string();
    }
    long long Int(int column) const { return sqlite3_column_int64(s_, column); }
    double Real(int column) const { return sqlite3_column_double(s_, column); }

private:
    sqlite3_stmt* s_ = nullptr;
};

}  // namespace sky
