// A process that writes the registry for the tests of several processes:
//   registry_writer values PREFIX COUNT   writes COUNT values PREFIX0...,
//                                         each in a write of its own
//   registry_writer flip SIZE             rewrites one value of SIZE bytes,
//                                         all 'A' then all 'B', until killed
// The store is the one under TUVIK_ROOT. Exits 0 when every write succeeded.
#include "Platform/Registry/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* TestKey = "Software\\Tuvik\\ProcessTest";

HKEY OpenTestKey()
{
    HKEY key{};
    if (const auto r = RegCreateKeyEx(HKEY_CURRENT_USER, TestKey, 0, KEY_READ | KEY_WRITE, &key, nullptr); r != ERROR_SUCCESS) {
        std::fprintf(stderr, "registry_writer: cannot open the key %d\n", int(r));
        std::exit(2);
    }
    return key;
}

int WriteValues(const char* prefix, int count)
{
    const HKEY key = OpenTestKey();
    for (int i = 0; i < count; ++i) {
        const std::string name = prefix + std::to_string(i);
        const uint32_t value = static_cast<uint32_t>(i);
        if (const LSTATUS result = RegSetValueEx(key, name.c_str(), REG_DWORD,
                                                 reinterpret_cast<const uint8_t*>(&value), sizeof(value));
            result != ERROR_SUCCESS) {
            std::fprintf(stderr, "registry_writer: write %d failed with %d\n", i, result);
            return 1;
        }
    }
    return RegCloseKey(key) == ERROR_SUCCESS ? 0 : 1;
}

int Flip(size_t size)
{
    const HKEY key = OpenTestKey();
    std::string bytes(size, 'A');
    for (;;) {
        if (RegSetValueEx(key, "Flip", REG_BINARY, reinterpret_cast<const uint8_t*>(bytes.data()),
                          static_cast<uint32_t>(bytes.size()))
            != ERROR_SUCCESS)
            return 1;
        std::memset(bytes.data(), bytes[0] == 'A' ? 'B' : 'A', bytes.size());
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "values") == 0)
        return WriteValues(argv[2], std::atoi(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "flip") == 0)
        return Flip(static_cast<size_t>(std::atol(argv[2])));
    std::fprintf(stderr, "usage: registry_writer values PREFIX COUNT | flip SIZE\n");
    return 2;
}
