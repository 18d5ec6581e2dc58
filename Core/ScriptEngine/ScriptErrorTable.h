#pragma once
// The fixed texts of the script errors a native or a class reports, by the
// index a CScriptErrorException carries.
#include <cstdint>

namespace ScriptErrorTable {

constexpr uint32_t kRowCount = 8;

// The row texts, kRowCount of them.
const char* const* Rows() noexcept;

// The row of the index, or "Unknown Error" for an index outside the table
// (compared unsigned, so negative indexes too).
const char* TextOf(int32_t index) noexcept;

}  // namespace ScriptErrorTable
