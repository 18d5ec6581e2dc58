/*
 * Turns a whole SQLite store into one of four damaged forms. The journal is folded into the main
 * file first, since changes left beside it would not be part of what is damaged. Results travel as
 * text: empty means done, anything else is the reason, and no damage is begun when folding fails
 * or the file's size cannot be read.
 */
#include "tests/support/DamagedStoreFile.h"

#include <sqlite3.h>

#include <fstream>
#include <system_error>

namespace {

// Folds the store's journal (a program that ended leaves its changes
// there) into its file, so that the file alone is the whole store.
std::string FoldJournal(const std::filesystem::path& store)
{
    sqlite3* db = nullptr;
    // Without the create flag a missing store fails to open instead of being made anew.
    const int opened = sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const int folded = opened == SQLITE_OK ? sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr)
                                           : opened;
    // The message is copied into the string here because it belongs to the connection closed
    // below.
    std::string why = folded == SQLITE_OK ? "" : "cannot fold the journal of " + store.string() + ": " + sqlite3_errmsg(db);
    // The last connection to close removes the journal.
    sqlite3_close(db);
    std::error_code error;
    // A checkpoint blocked by another connection reports that in its result row, not as an error
    // code, so a journal still on disk is the sign that folding was incomplete.
    if (why.empty() && std::filesystem::exists(store.string() + "-wal", error))
        why = "the journal of " + store.string() + " stays";
    return why;
}

} // namespace

const char* StoreDamageName(StoreDamage damage)
{
    switch (damage) {
    case StoreDamage::Garbage:
        return "garbage";
    case StoreDamage::Truncated:
        return "truncated";
    case StoreDamage::Folder:
        return "a folder";
    case StoreDamage::ReadOnly:
        return "read-only";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

bool CanReadAfter(StoreDamage damage)
{
    return damage == StoreDamage::ReadOnly;
}

std::string DamageStoreFile(const std::filesystem::path& store, StoreDamage damage)
{
    if (std::string why = FoldJournal(store); !why.empty())
        return why;
    std::error_code error;
    const auto size = std::filesystem::file_size(store, error);
    if (error)
        return "no store at " + store.string() + ": " + error.message();
    switch (damage) {
    case StoreDamage::Garbage: {
        std::ofstream out(store, std::ios::binary | std::ios::trunc);
        for (int line = 0; line < 200; ++line)
            out << "this is no registry store, line " << line << "\n";
        return out ? "" : "cannot write " + store.string();
    }
    case StoreDamage::Truncated:
        // Its first pages stay, the tables' later ones go.
        if (size < 3 * 4096)
            return "the store is too small to cut: " + std::to_string(size) + " bytes";
        // The check above asks for three pages so that the cut removes at least one: 12288 bytes
        // become 8192, while 12287 are refused.
        std::filesystem::resize_file(store, 2 * 4096, error);
        break;
    case StoreDamage::Folder:
        std::filesystem::remove(store, error);
        // The folder can take the name only once the file is gone, and a failed removal keeps its
        // error for the final message.
        if (!error)
            std::filesystem::create_directory(store, error);
        break;
    case StoreDamage::ReadOnly:
        // Permissions are replaced, not added, so every write bit goes.
        std::filesystem::permissions(store,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read,
                                     error);
        break;
    }
    return error ? "cannot damage " + store.string() + ": " + error.message() : "";
}
