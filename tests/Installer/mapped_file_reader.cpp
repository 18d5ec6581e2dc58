// Helper of the installer's tests: a process that has an installed file
// mapped, as a running host has the engine's library, and keeps reading it
// while the installer replaces the file. It prints "ready" once mapped;
// each input line "read" is answered with the mapped bytes in hexadecimal.
// It ends when its input closes. A file cut or rewritten under the mapping
// would show here as changed bytes or a bus error.
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::string Hex(const unsigned char* bytes, size_t size)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t at = 0; at < size; ++at) {
        text += kDigits[bytes[at] >> 4];
        text += kDigits[bytes[at] & 15];
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const int file = open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (file < 0 || fstat(file, &status) != 0 || status.st_size <= 0)
        return 3;
    const size_t size = static_cast<size_t>(status.st_size);
    void* mapping = mmap(nullptr, size, PROT_READ, MAP_SHARED, file, 0);
    close(file);
    if (mapping == MAP_FAILED)
        return 4;
    const auto* bytes = static_cast<const unsigned char*>(mapping);

    std::atomic<bool> stop{false};
    std::atomic<unsigned> sum{0};
    std::thread reader([&] {
        while (!stop.load()) {
            unsigned total = 0;
            for (size_t at = 0; at < size; ++at)
                total += bytes[at];
            sum.store(total);
            std::this_thread::yield();
        }
    });

    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "read")
            std::cout << Hex(bytes, size) << std::endl;
    }
    stop.store(true);
    reader.join();
    munmap(mapping, size);
    return 0;
}
