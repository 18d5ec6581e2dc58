/*
 * Carries one SQLite statement from preparing to finalizing. A failed prepare is kept rather than
 * thrown, and Step returns it, so a caller can learn of it there.
 */
#include "Platform/Registry/SqliteStatement.h"

#include "Platform/Registry/RegistryFailureNote.h"

#include <sqlite3.h>

// statement_ must stay declared before prepared_: its null initializer then runs first and cannot
// wipe the pointer that preparing stores.
SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql)
    : db_(db)
    , prepared_(sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr))
{
}

SqliteStatement::~SqliteStatement()
{
    // Finalizing a null statement, as a failed prepare leaves, does nothing.
    sqlite3_finalize(statement_);
}

void SqliteStatement::Bind(int index, int64_t value)
{
    sqlite3_bind_int64(statement_, index, value);
}

void SqliteStatement::Bind(int index, std::string_view text)
{
    // An empty text must still be a text, not NULL.
    sqlite3_bind_text64(statement_, index, text.data() ? text.data() : "", text.size(), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

void SqliteStatement::BindBlob(int index, std::string_view bytes)
{
    // A null pointer would bind NULL instead of an empty blob. SQLITE_TRANSIENT makes SQLite copy
    // the bytes, so the view need not outlive the call.
    sqlite3_bind_blob64(statement_, index, bytes.data() ? bytes.data() : "", bytes.size(), SQLITE_TRANSIENT);
}

int SqliteStatement::Step()
{
    const int result = prepared_ != SQLITE_OK ? prepared_ : sqlite3_step(statement_);
    if (result != SQLITE_ROW && result != SQLITE_DONE)
        NoteSqliteFailure(db_);
    return result;
}

int64_t SqliteStatement::ColumnInt(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

std::string SqliteStatement::ColumnBytes(int column) const
{
    // The size is asked for after the blob, since fetching the value may convert it.
    const void* bytes = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    // NULL and a zero-length value both come back as an empty string.
    if (!bytes || size <= 0)
        return {};
    return std::string(static_cast<const char*>(bytes), static_cast<size_t>(size));
}
