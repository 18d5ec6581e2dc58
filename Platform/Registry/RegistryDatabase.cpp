/*
 * Keeps a tree of keys and their typed values in two SQLite tables and turns SQLite's results into
 * Win32 codes. Open checks a store for damage before setting it up for writing, and hands the
 * object over only once that has succeeded. Changes run between Begin and Commit: Commit receives
 * the outcome of the work and keeps or undoes it, while groupDepth_ decides whether the pair is a
 * transaction or a savepoint within a group. The methods ending in InTransaction begin nothing
 * themselves and need a caller that has. Callers hold key ids that may be stale, hence the
 * CheckKey calls.
 */
#include "Platform/Registry/RegistryDatabase.h"

#include "Platform/Registry/RegistryFailureNote.h"
#include "Platform/Registry/RegistryStorePaths.h"
#include "Platform/Registry/SqliteStatement.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

// Long enough for a writer that another process holds up; a registry write
// is a handful of rows.
constexpr int BusyTimeoutMs = 10000;

// AUTOINCREMENT keeps the id of a deleted key from being given out again, so a stale id is found
// missing instead of leading to a newer key. The script runs at each writable open and must stay
// repeatable: the fixed id 1 makes the root's second insert a conflict that is ignored.
// UNIQUE(parent, name) alone would not stop it, since SQLite treats NULL parents as distinct.
constexpr std::string_view Schema =
    "CREATE TABLE IF NOT EXISTS keys("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " parent INTEGER,"
    " name TEXT NOT NULL COLLATE NOCASE,"
    " UNIQUE(parent, name));"
    "CREATE TABLE IF NOT EXISTS registry_values("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " key INTEGER NOT NULL,"
    " name TEXT NOT NULL COLLATE NOCASE,"
    " type INTEGER NOT NULL,"
    " data BLOB NOT NULL,"
    " UNIQUE(key, name));"
    "INSERT OR IGNORE INTO keys(id, parent, name) VALUES(1, NULL, '');";

// The keys below a key, the key itself first.
constexpr std::string_view SubtreeCte =
    "WITH RECURSIVE subtree(id) AS (SELECT ?1 UNION ALL"
    " SELECT keys.id FROM keys JOIN subtree ON keys.parent = subtree.id) ";

// SQLite takes the file name as a URI so that read-only stores can be
// opened immutable; these characters would end or escape its path.
std::string FileUri(const std::string& path, std::string_view query)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    // The bytes are taken as unsigned so that those from 0x80 up pass the 0x7F test and give valid
    // indexes into hex. '#' is 0x23 and becomes "%23"; the two UTF-8 bytes C3 A9 become "%C3%A9";
    // a space, 0x20, stays as it is.
    for (const unsigned char c : path) {
        if (c == '?' || c == '#' || c == '%' || c < 0x20 || c >= 0x7F) {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    uri += '?';
    uri += query;
    return uri;
}

sqlite3* OpenConnection(const std::string& path, const std::string& uri, int flags)
{
    sqlite3* db = nullptr;
    // With NOMUTEX SQLite does not serialise use of the connection, so two threads must not use it
    // at the same time; RegistryCall's lock provides for that.
    if (sqlite3_open_v2(uri.c_str(), &db, flags | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails. The reason is read from
        // it before it is closed, and closing a null one does nothing.
        NoteSqliteFailure(db, path);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    return db;
}

// Two processes setting up one new store at once would each try to switch it
// to WAL while the other holds it, and SQLite answers that with "busy"
// without waiting: the set-up is done by one process at a time.
class StoreSetupLock {
public:
    explicit StoreSetupLock(const std::string& storePath)
        : fd_(open((storePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        // A signal can interrupt the wait with EINTR, and only then is the lock asked for again.
        // Closing the descriptor in the destructor gives the lock up; a copy would close the same
        // descriptor twice, so copying is deleted.
        while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~StoreSetupLock()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    StoreSetupLock(const StoreSetupLock&) = delete;
    StoreSetupLock& operator=(const StoreSetupLock&) = delete;

private:
    int fd_;
};

bool CanRead(sqlite3* db)
{
    // SQLite opens a file lazily, so a successful open does not show that it can be read; this
    // query makes it read. A count yields one row even for an empty database, so anything but a
    // row is a failure.
    SqliteStatement probe(db, "SELECT count(*) FROM sqlite_master");
    return probe.Step() == SQLITE_ROW;
}

// A damaged store is refused whole, before anything is written to it: a
// write into it could spread the damage or drop what is left.
LSTATUS CheckWhole(sqlite3* db, const std::string& path)
{
    // The argument 1 stops the check at the first problem. A sound store gives the single row
    // "ok", and so does a file just created and still empty.
    SqliteStatement check(db, "PRAGMA quick_check(1)");
    const int step = check.Step();
    if (step != SQLITE_ROW)
        return RegistryResultOf(step);
    if (const std::string verdict = check.ColumnBytes(0); verdict != "ok") {
        NoteRegistryStoreFailure(path, "the store is damaged: " + verdict);
        return ERROR_BADDB;
    }
    return ERROR_SUCCESS;
}

// A statement's first step: a row is success, no row the given code.
LSTATUS RowResult(int step, LSTATUS noRow)
{
    if (step == SQLITE_ROW)
        return ERROR_SUCCESS;
    return step == SQLITE_DONE ? noRow : RegistryResultOf(step);
}

// A row of name, type and data.
void ReadValueRow(const SqliteStatement& row, RegistryValue& value)
{
    value.name = row.ColumnBytes(0);
    value.type = static_cast<uint32_t>(row.ColumnInt(1));
    value.data = row.ColumnBytes(2);
}

std::string StringValue(const std::string& text)
{
    // c_str() has a NUL at index size(), and the extra byte takes it into the data, as REG_SZ data
    // carries its terminator: "ab" is stored as 3 bytes.
    return std::string(text.c_str(), text.size() + 1);
}

} // namespace

LSTATUS RegistryResultOf(int sqliteResult)
{
    // The low byte of an extended code is its primary code: 266 (SQLITE_IOERR_READ) & 0xFF is 10,
    // SQLITE_IOERR. ROW and DONE count as success so that the result of a step can be passed in
    // directly. Codes without a case, such as SQLITE_BUSY, end up in the default.
    switch (sqliteResult & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
        return ERROR_SUCCESS;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return ERROR_ACCESS_DENIED;
    case SQLITE_NOMEM:
        return ERROR_OUTOFMEMORY;
    case SQLITE_TOOBIG:
        return ERROR_INVALID_PARAMETER;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_SCHEMA:
    case SQLITE_ERROR:
        return ERROR_BADDB;
    case SQLITE_CANTOPEN:
        return ERROR_CANTOPEN;
    case SQLITE_FULL:
    case SQLITE_IOERR:
        return ERROR_CANTWRITE;
    default:
        return ERROR_CANTREAD;
    }
}

LSTATUS RegistryDatabase::Open(const std::string& path, bool writable, bool isMachineStore,
                               std::unique_ptr<RegistryDatabase>& database)
{
    database.reset();
    std::error_code error;
    // With the error_code overload a path that cannot be examined counts as missing and throws
    // nothing.
    const bool exists = std::filesystem::exists(path, error);
    if (!writable && !exists)
        return ERROR_FILE_NOT_FOUND;

    sqlite3* db = nullptr;
    if (writable) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
        db = OpenConnection(path, FileUri(path, ""), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    } else {
        // A read-only directory cannot hold the WAL index: read the file as
        // it stands then.
        db = OpenConnection(path, FileUri(path, "mode=ro"), SQLITE_OPEN_READONLY);
        // Opening succeeds before the file is touched, so a real read decides whether the
        // immutable connection is needed. The first connection is closed before db is overwritten,
        // as nothing else owns it yet.
        if (db && !CanRead(db)) {
            sqlite3_close(db);
            db = OpenConnection(path, FileUri(path, "immutable=1"), SQLITE_OPEN_READONLY);
        }
    }
    if (!db)
        return ERROR_CANTOPEN;

    // From here on the object owns the connection, so each early return below closes it, and
    // database stays null until the end.
    std::unique_ptr<RegistryDatabase> opened(new RegistryDatabase(db, writable));
    if (const LSTATUS whole = CheckWhole(db, path); whole != ERROR_SUCCESS)
        return whole;
    if (writable) {
        const StoreSetupLock setup(path);
        // SQLite cannot switch to WAL inside a transaction, so this comes before CreateSchema
        // begins one. The journal mode is stored in the file, but synchronous belongs to the
        // connection and has to be set at each open.
        if (const LSTATUS result = opened->Execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
            result != ERROR_SUCCESS)
            return result;
        if (const LSTATUS result = opened->CreateSchema(path, isMachineStore); result != ERROR_SUCCESS)
            return result;
    } else if (!CanRead(db)) {
        return ERROR_BADDB;
    }
    database = std::move(opened);
    return ERROR_SUCCESS;
}

RegistryDatabase::RegistryDatabase(sqlite3* db, bool writable)
    : db_(db)
    , writable_(writable)
{
}

RegistryDatabase::~RegistryDatabase()
{
    sqlite3_close(db_);
}

LSTATUS RegistryDatabase::Execute(std::string_view sql)
{
    const std::string text(sql);
    const int result = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
        NoteSqliteFailure(db_);
    return RegistryResultOf(result);
}

// A write takes the store's write lock at once (IMMEDIATE), so that one
// that reads first never finds another writer ahead of it and fails busy;
// inside a group it is a savepoint of the group's transaction.
LSTATUS RegistryDatabase::Begin()
{
    if (GroupLost())
        return ERROR_CANTWRITE;
    return Execute(groupDepth_ > 0 ? "SAVEPOINT one_write" : "BEGIN IMMEDIATE");
}

// SQLite rolls a whole transaction back by itself on some failures (a full
// disk, an I/O error); a savepoint opened after that would start a
// transaction of its own and commit a group's later writes one by one.
bool RegistryDatabase::GroupLost() const
{
    // Autocommit is off while a transaction is open. Finding it on although groupDepth_ counts a
    // group means that SQLite has ended the group's transaction.
    return groupDepth_ > 0 && sqlite3_get_autocommit(db_);
}

LSTATUS RegistryDatabase::Commit(LSTATUS result)
{
    if (groupDepth_ > 0)
        return EndSavepoint("one_write", result);
    if (result == ERROR_SUCCESS)
        result = Execute("COMMIT");
    // A failed COMMIT can leave the transaction open, and it must not stay so for the next write.
    // When SQLite has already rolled back, another ROLLBACK would fail and its message would
    // replace the noted reason.
    if (result != ERROR_SUCCESS && !sqlite3_get_autocommit(db_))
        Execute("ROLLBACK");
    return result;
}

LSTATUS RegistryDatabase::BeginGroup()
{
    if (GroupLost())
        return ERROR_CANTWRITE;
    // Nested groups may share one savepoint name, because SQLite applies ROLLBACK TO and RELEASE
    // to the newest savepoint of that name. The depth grows only on success, so EndGroup belongs
    // only after a BeginGroup that succeeded.
    const LSTATUS result = Execute(groupDepth_ > 0 ? "SAVEPOINT group_of_writes" : "BEGIN IMMEDIATE");
    if (result == ERROR_SUCCESS)
        ++groupDepth_;
    return result;
}

LSTATUS RegistryDatabase::EndGroup(LSTATUS result)
{
    if (groupDepth_ == 0)
        return ERROR_INVALID_PARAMETER;
    // The depth drops first because Commit reads it. Ending an inner group takes it from 2 to 1
    // and releases a savepoint; ending the outer one takes it from 1 to 0, so Commit ends the
    // transaction itself. If that transaction was lost, COMMIT fails for want of one and the loss
    // is still reported.
    --groupDepth_;
    return groupDepth_ > 0 ? EndSavepoint("group_of_writes", result) : Commit(result);
}

LSTATUS RegistryDatabase::EndSavepoint(std::string_view name, LSTATUS result)
{
    // The savepoint vanished with the transaction. An earlier failure is passed on, but a success
    // becomes ERROR_CANTWRITE since the group's changes are gone.
    if (GroupLost())
        return result != ERROR_SUCCESS ? result : ERROR_CANTWRITE;
    // ROLLBACK TO undoes the changes but leaves the savepoint on SQLite's stack, so RELEASE is
    // needed in both cases.
    if (result != ERROR_SUCCESS)
        Execute("ROLLBACK TO " + std::string(name));
    const LSTATUS released = Execute("RELEASE " + std::string(name));
    return result != ERROR_SUCCESS ? result : released;
}

LSTATUS RegistryDatabase::ProbeWrite()
{
    // A group already holds the write lock, and SQLite refuses a BEGIN inside a transaction.
    if (groupDepth_ > 0)
        return ERROR_SUCCESS;
    const LSTATUS result = Execute("BEGIN IMMEDIATE");
    if (result == ERROR_SUCCESS)
        Execute("ROLLBACK");
    return result;
}

LSTATUS RegistryDatabase::CreateSchema(const std::string& path, bool isMachineStore)
{
    if (const LSTATUS result = Begin(); result != ERROR_SUCCESS)
        return result;
    // This has to be asked before the schema runs, as the table exists afterwards. Only a new
    // store is seeded, so a later open does not overwrite a ProgramFilesDir that was changed
    // since.
    SqliteStatement tables(db_, "SELECT count(*) FROM sqlite_master WHERE name = 'keys'");
    const bool isNew = tables.Step() == SQLITE_ROW && tables.ColumnInt(0) == 0;
    LSTATUS result = Execute(Schema);
    if (result == ERROR_SUCCESS && isNew && isMachineStore) {
        int64_t key = 0;
        bool created = false;
        result = CreateKeyInTransaction(RootKeyId, {"Software", "Classes"}, key, created);
        // "SOFTWARE" finds the "Software" key made just above, because names compare without ASCII
        // case. key then ends as the id of CurrentVersion, which receives the value below.
        if (result == ERROR_SUCCESS)
            result = CreateKeyInTransaction(RootKeyId, {"SOFTWARE", "Microsoft", "Windows", "CurrentVersion"}, key,
                                            created);
        if (result == ERROR_SUCCESS) {
            const std::string root = std::filesystem::path(path).parent_path().string();
            result = SetValueInTransaction(key, "ProgramFilesDir", REG_SZ,
                                           StringValue(ProgramFilesDirectoryUnder(root)));
        }
    }
    return Commit(result);
}

LSTATUS RegistryDatabase::CheckKey(int64_t key)
{
    SqliteStatement find(db_, "SELECT 1 FROM keys WHERE id = ?1");
    find.Bind(1, key);
    return RowResult(find.Step(), ERROR_KEY_DELETED);
}

LSTATUS RegistryDatabase::FindChild(int64_t parent, std::string_view name, int64_t& child)
{
    SqliteStatement find(db_, "SELECT id FROM keys WHERE parent = ?1 AND name = ?2");
    find.Bind(1, parent);
    find.Bind(2, name);
    const LSTATUS result = RowResult(find.Step(), ERROR_FILE_NOT_FOUND);
    if (result == ERROR_SUCCESS)
        child = find.ColumnInt(0);
    return result;
}

LSTATUS RegistryDatabase::InsertChild(int64_t parent, std::string_view name, int64_t& child)
{
    SqliteStatement insert(db_, "INSERT INTO keys(parent, name) VALUES(?1, ?2)");
    insert.Bind(1, parent);
    insert.Bind(2, name);
    const int step = insert.Step();
    if (step != SQLITE_DONE)
        return RegistryResultOf(step);
    // id is an INTEGER PRIMARY KEY and so the same as SQLite's rowid. The figure is kept per
    // connection, so inserts by other processes do not disturb it.
    child = sqlite3_last_insert_rowid(db_);
    return ERROR_SUCCESS;
}

LSTATUS RegistryDatabase::FindKey(int64_t from, const std::vector<std::string_view>& names, int64_t& key)
{
    if (const LSTATUS result = CheckKey(from); result != ERROR_SUCCESS)
        return result;
    // current can be both parent and result because FindChild takes the parent by value. An empty
    // list of names yields from itself, which is how RegistryCall::OwnKey reaches its key, and key
    // is left untouched on failure.
    int64_t current = from;
    for (const std::string_view name : names) {
        if (const LSTATUS result = FindChild(current, name, current); result != ERROR_SUCCESS)
            return result;
    }
    key = current;
    return ERROR_SUCCESS;
}

LSTATUS RegistryDatabase::CreateKeyInTransaction(int64_t from, const std::vector<std::string_view>& names,
                                                 int64_t& key, bool& created)
{
    if (const LSTATUS result = CheckKey(from); result != ERROR_SUCCESS)
        return result;
    created = false;
    int64_t current = from;
    for (const std::string_view name : names) {
        LSTATUS result = FindChild(current, name, current);
        // FindChild leaves current alone when nothing matches, so it is still the parent for the
        // insert. If only A of A, B, C exists, B is inserted below A, then C is missed below the
        // new B and inserted too.
        if (result == ERROR_FILE_NOT_FOUND) {
            result = InsertChild(current, name, current);
            created = true;
        }
        if (result != ERROR_SUCCESS)
            return result;
    }
    key = current;
    return ERROR_SUCCESS;
}

LSTATUS RegistryDatabase::CreateKey(int64_t from, const std::vector<std::string_view>& names, int64_t& key,
                                    bool& created)
{
    if (const LSTATUS result = Begin(); result != ERROR_SUCCESS)
        return result;
    return Commit(CreateKeyInTransaction(from, names, key, created));
}

LSTATUS RegistryDatabase::DeleteKey(int64_t key, bool subtree, bool keepKey)
{
    if (const LSTATUS result = Begin(); result != ERROR_SUCCESS)
        return result;
    LSTATUS result = CheckKey(key);
    if (result == ERROR_SUCCESS && !subtree) {
        SqliteStatement children(db_, "SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1");
        children.Bind(1, key);
        const int step = children.Step();
        // A row means there is a sub-key, so the delete is refused; no row is SQLITE_DONE, which
        // maps to success.
        result = step == SQLITE_ROW ? ERROR_ACCESS_DENIED : RegistryResultOf(step);
    }
    if (result == ERROR_SUCCESS) {
        const std::string keySet = keepKey ? "(SELECT id FROM subtree WHERE id <> ?1)" : "(SELECT id FROM subtree)";
        // Values go first because the subtree is worked out from the keys table, and its rows are
        // needed for that. For key 5 with child 8 and grandchild 9, the values of 5, 8 and 9 are
        // deleted; keepKey then removes the keys 8 and 9 and leaves 5.
        SqliteStatement values(db_, std::string(SubtreeCte) + "DELETE FROM registry_values WHERE key IN subtree");
        values.Bind(1, key);
        result = RegistryResultOf(values.Step());
        if (result == ERROR_SUCCESS) {
            SqliteStatement keys(db_, std::string(SubtreeCte) + "DELETE FROM keys WHERE id IN " + keySet);
            keys.Bind(1, key);
            result = RegistryResultOf(keys.Step());
        }
    }
    return Commit(result);
}

LSTATUS RegistryDatabase::QueryValue(int64_t key, std::string_view name, RegistryValue& value)
{
    if (const LSTATUS result = CheckKey(key); result != ERROR_SUCCESS)
        return result;
    SqliteStatement find(db_, "SELECT name, type, data FROM registry_values WHERE key = ?1 AND name = ?2");
    find.Bind(1, key);
    find.Bind(2, name);
    const LSTATUS result = RowResult(find.Step(), ERROR_FILE_NOT_FOUND);
    if (result == ERROR_SUCCESS)
        ReadValueRow(find, value);
    return result;
}

LSTATUS RegistryDatabase::SetValueInTransaction(int64_t key, std::string_view name, uint32_t type,
                                                std::string_view data)
{
    if (const LSTATUS result = CheckKey(key); result != ERROR_SUCCESS)
        return result;
    // The update keeps the existing row, with its id and the spelling of its name. Setting "PATH"
    // over "Path" changes type and data but not the name or the place ValueAt gives it.
    SqliteStatement upsert(db_, "INSERT INTO registry_values(key, name, type, data) VALUES(?1, ?2, ?3, ?4)"
                                " ON CONFLICT(key, name) DO UPDATE SET type = excluded.type, data = excluded.data");
    upsert.Bind(1, key);
    upsert.Bind(2, name);
    upsert.Bind(3, static_cast<int64_t>(type));
    upsert.BindBlob(4, data);
    return RegistryResultOf(upsert.Step());
}

LSTATUS RegistryDatabase::SetValue(int64_t key, std::string_view name, uint32_t type, std::string_view data)
{
    if (const LSTATUS result = Begin(); result != ERROR_SUCCESS)
        return result;
    return Commit(SetValueInTransaction(key, name, type, data));
}

LSTATUS RegistryDatabase::DeleteValue(int64_t key, std::string_view name)
{
    if (const LSTATUS result = Begin(); result != ERROR_SUCCESS)
        return result;
    LSTATUS result = CheckKey(key);
    if (result == ERROR_SUCCESS) {
        SqliteStatement erase(db_, "DELETE FROM registry_values WHERE key = ?1 AND name = ?2");
        erase.Bind(1, key);
        erase.Bind(2, name);
        result = RegistryResultOf(erase.Step());
        // Deleting nothing is a success to SQLite, so the row count tells a missing value apart.
        // It must be read before another change runs on this connection.
        if (result == ERROR_SUCCESS && sqlite3_changes(db_) == 0)
            result = ERROR_FILE_NOT_FOUND;
    }
    return Commit(result);
}

LSTATUS RegistryDatabase::SubKeyAt(int64_t key, uint32_t index, std::string& name)
{
    if (const LSTATUS result = CheckKey(key); result != ERROR_SUCCESS)
        return result;
    // An index past the end skips all the rows and gives none: with three sub-keys, 2 is the last
    // and 3 answers ERROR_NO_MORE_ITEMS. Adding or deleting keys between calls can shift the
    // positions.
    SqliteStatement at(db_, "SELECT name FROM keys WHERE parent = ?1 ORDER BY name LIMIT 1 OFFSET ?2");
    at.Bind(1, key);
    at.Bind(2, static_cast<int64_t>(index));
    const LSTATUS result = RowResult(at.Step(), ERROR_NO_MORE_ITEMS);
    if (result == ERROR_SUCCESS)
        name = at.ColumnBytes(0);
    return result;
}

LSTATUS RegistryDatabase::ValueAt(int64_t key, uint32_t index, RegistryValue& value)
{
    if (const LSTATUS result = CheckKey(key); result != ERROR_SUCCESS)
        return result;
    // Ids grow with each insert, so values are listed in the order they were first set.
    SqliteStatement at(db_, "SELECT name, type, data FROM registry_values WHERE key = ?1 ORDER BY id"
                            " LIMIT 1 OFFSET ?2");
    at.Bind(1, key);
    at.Bind(2, static_cast<int64_t>(index));
    const LSTATUS result = RowResult(at.Step(), ERROR_NO_MORE_ITEMS);
    if (result == ERROR_SUCCESS)
        ReadValueRow(at, value);
    return result;
}

LSTATUS RegistryDatabase::QueryInfo(int64_t key, RegistryKeyInfo& info)
{
    if (const LSTATUS result = CheckKey(key); result != ERROR_SUCCESS)
        return result;
    // The cast makes length count bytes instead of characters, so a two-byte UTF-8 letter counts
    // as 2. max over no rows is NULL, which coalesce turns into 0.
    SqliteStatement keys(db_, "SELECT count(*), coalesce(max(length(CAST(name AS BLOB))), 0) FROM keys"
                              " WHERE parent = ?1");
    keys.Bind(1, key);
    int step = keys.Step();
    if (step != SQLITE_ROW)
        return RegistryResultOf(step);
    SqliteStatement values(db_, "SELECT count(*), coalesce(max(length(CAST(name AS BLOB))), 0),"
                                " coalesce(max(length(data)), 0) FROM registry_values WHERE key = ?1");
    values.Bind(1, key);
    step = values.Step();
    if (step != SQLITE_ROW)
        return RegistryResultOf(step);
    // info is filled only after both queries have succeeded, so a failure leaves it as it was.
    info.subKeyCount = static_cast<uint32_t>(keys.ColumnInt(0));
    info.maxSubKeyLength = static_cast<uint32_t>(keys.ColumnInt(1));
    info.valueCount = static_cast<uint32_t>(values.ColumnInt(0));
    info.maxValueNameLength = static_cast<uint32_t>(values.ColumnInt(1));
    info.maxValueLength = static_cast<uint32_t>(values.ColumnInt(2));
    return ERROR_SUCCESS;
}
