#pragma once
// One prepared SQLite statement, finalized when the object goes. A step
// that fails is noted as the store's failure (RegistryFailureNote.h).
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // The SQLite result of preparing (SQLITE_OK when it can run).
    int PrepareResult() const { return prepared_; }

    // Parameters are numbered from 1.
    void Bind(int index, int64_t value);
    void Bind(int index, std::string_view text);
    void BindBlob(int index, std::string_view bytes);

    // SQLITE_ROW, SQLITE_DONE or an error.
    int Step();

    int64_t ColumnInt(int column) const;
    std::string ColumnBytes(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
    int prepared_;
};
