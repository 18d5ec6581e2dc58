#pragma once
// What the version-file targets share: a root directory of their own (the
// client's folders and registry stores go there), the file the input is
// written to, and a check that stops the run.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

inline void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

inline std::string& FuzzRoot()
{
    static std::string root;
    return root;
}

// Made once, on the first call, and removed when the run ends.
inline const std::string& FuzzVersionFilePath()
{
    static const std::string path = [] {
        char root[] = "/tmp/tuvik-fuzz-XXXXXX";
        if (!mkdtemp(root))
            std::abort();
        setenv("TUVIK_ROOT", root, 1);
        FuzzRoot() = root;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(FuzzRoot(), ignored);
        });
        return std::string(root) + "/version.txt";
    }();
    return path;
}

// False when the file cannot be written.
inline bool WriteFuzzVersionFile(std::string_view bytes)
{
    FILE* file = std::fopen(FuzzVersionFilePath().c_str(), "wb");
    if (!file)
        return false;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return true;
}
