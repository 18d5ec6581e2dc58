/*
 * Maps a script error index to its fixed English text, with one fallback text for an index that
 * has no row.
 */
#include "Core/ScriptEngine/ScriptErrorTable.h"

namespace ScriptErrorTable {
namespace {

// A row's position is its error index, so moving a row changes the text reported for it.
const char* const kRows[kRowCount] = {
    "General Script Error",
    "Incorrect Number of Arguments",
    "Invalid Type Assignment",
    "Invalid Argument",
    "Object Initialization Failure",
    "The Asset script object has been deprecated. Please refer to the documentation for more information.",
    "An empty Image Asset is not valid. Please create an Image from a base library Asset.",
    "An empty Behavior Asset is not valid. Please create an Behavior from a base library Asset.",
};

}  // namespace

const char* const* Rows() noexcept
{
    return kRows;
}

const char* TextOf(int32_t index) noexcept
{
    // Index -1 becomes 4294967295 here, so one comparison covers both ends.
    const auto row = static_cast<uint32_t>(index);
    return row < kRowCount ? kRows[row] : "Unknown Error";
}

}  // namespace ScriptErrorTable
