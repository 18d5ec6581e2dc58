#pragma once
// Gives one test its own system root directory (TUVIK_ROOT) in a fresh
// temporary directory, and puts the variable back when it ends.
#include "tests/support/TempDirectory.h"

#include <optional>
#include <string>

class ScopedTuvikRoot {
public:
    ScopedTuvikRoot();
    ~ScopedTuvikRoot();
    ScopedTuvikRoot(const ScopedTuvikRoot&) = delete;
    ScopedTuvikRoot& operator=(const ScopedTuvikRoot&) = delete;

    const std::filesystem::path& GetPath() const { return directory_.GetPath(); }

private:
    TempDirectory directory_;
    std::optional<std::string> saved_;
};
