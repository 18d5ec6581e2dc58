#pragma once
// The file access libmspack is given: it may read the one cabinet it was
// opened on, and write only to the output set for the entry being
// extracted, no more bytes than that entry's size.
#include <mspack.h>

#include <cstdint>
#include <string>

class CabinetIo {
public:
    // The name under which libmspack opens the output.
    static constexpr const char* kOutputName = "entry output";

    explicit CabinetIo(std::string cabinetPath);
    CabinetIo(const CabinetIo&) = delete;
    CabinetIo& operator=(const CabinetIo&) = delete;

    mspack_system* GetSystem() { return &system_.calls; }
    const std::string& GetCabinetPath() const { return cabinetPath_; }

    // Where the next entry goes (an open file, not owned) and how many
    // bytes it may take.
    void SetOutput(int file, uint64_t limit);
    uint64_t GetWritten() const { return written_; }

private:
    struct System {
        mspack_system calls;  // first: libmspack hands back its address
        CabinetIo* owner;
    };
    struct Handle;

    static CabinetIo& Of(mspack_system* system);
    static Handle* HandleOf(mspack_file* file);
    static mspack_file* Open(mspack_system* system, const char* name, int mode);
    static void Close(mspack_file* file);
    static int Read(mspack_file* file, void* buffer, int bytes);
    static int Write(mspack_file* file, void* buffer, int bytes);
    static int Seek(mspack_file* file, off_t offset, int mode);
    static off_t Tell(mspack_file* file);
    static void Message(mspack_file* file, const char* format, ...);
    static void* Allocate(mspack_system* system, size_t bytes);
    static void Free(void* memory);
    static void Copy(void* source, void* destination, size_t bytes);

    mspack_file* OpenCabinet();
    int WriteOutput(const void* buffer, int bytes);

    System system_;
    std::string cabinetPath_;
    int output_ = -1;
    uint64_t limit_ = 0;
    uint64_t written_ = 0;
};
