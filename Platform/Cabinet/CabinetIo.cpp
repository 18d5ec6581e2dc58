/*
 * Answers libmspack's file calls with POSIX descriptors through a table of static functions. Each
 * call gets back to the C++ side by a cast: the system pointer leads to the CabinetIo, a file
 * pointer to a Handle that names its owner. A handle with a descriptor takes reads and seeks but
 * no writes; one with -1 takes writes alone, which go to the descriptor held in the CabinetIo.
 * SetOutput has to come before libmspack opens the output, since that open is refused while no
 * descriptor is set.
 */
#include "Platform/Cabinet/CabinetIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

struct CabinetIo::Handle {
    mspack_file file;  // first: libmspack hands back its address
    CabinetIo* owner;
    int descriptor;  // the cabinet's, or -1 for the output
};

// A null file stays null through the cast, so the callers test the result.
CabinetIo::Handle* CabinetIo::HandleOf(mspack_file* file)
{
    return reinterpret_cast<Handle*>(file);
}

// The table is filled by position, so the functions must stand in the field order of
// mspack_system. It also stores this, which is why the object cannot be copied.
CabinetIo::CabinetIo(std::string cabinetPath)
    : system_{{&CabinetIo::Open, &CabinetIo::Close, &CabinetIo::Read, &CabinetIo::Write, &CabinetIo::Seek,
               &CabinetIo::Tell, &CabinetIo::Message, &CabinetIo::Allocate, &CabinetIo::Free, &CabinetIo::Copy,
               nullptr},
              this},
      cabinetPath_(std::move(cabinetPath))
{
}

void CabinetIo::SetOutput(int file, uint64_t limit)
{
    output_ = file;
    limit_ = limit;
    // The count starts again with each output, so the limit holds per entry.
    written_ = 0;
}

CabinetIo& CabinetIo::Of(mspack_system* system)
{
    return *reinterpret_cast<System*>(system)->owner;
}

mspack_file* CabinetIo::Open(mspack_system* system, const char* name, int mode)
{
    CabinetIo& io = Of(system);
    if (name == nullptr)
        return nullptr;
    // The name must equal the constructor's path exactly; another name or another mode falls
    // through to null.
    if (mode == MSPACK_SYS_OPEN_READ && io.cabinetPath_ == name)
        return io.OpenCabinet();
    if (mode == MSPACK_SYS_OPEN_WRITE && std::strcmp(name, kOutputName) == 0 && io.output_ >= 0)
        return reinterpret_cast<mspack_file*>(new (std::nothrow) Handle{{}, &io, -1});
    return nullptr;
}

mspack_file* CabinetIo::OpenCabinet()
{
    // Not blocking at the open: a pipe or a device in the cabinet's place is
    // refused below instead of waited on.
    const int descriptor = open(cabinetPath_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0)
        return nullptr;
    struct stat status {};
    // fstat asks the open descriptor and not the path, so the file tested is the file read.
    // O_NONBLOCK has served its purpose at the open and is taken off for the reads.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(descriptor);
        return nullptr;
    }
    return reinterpret_cast<mspack_file*>(new (std::nothrow) Handle{{}, this, descriptor});
}

void CabinetIo::Close(mspack_file* file)
{
    Handle* handle = HandleOf(file);
    if (handle == nullptr)
        return;
    // The output descriptor belongs to the caller of SetOutput, so only the cabinet's own is
    // closed here.
    if (handle->descriptor >= 0)
        close(handle->descriptor);
    delete handle;
}

int CabinetIo::Read(mspack_file* file, void* buffer, int bytes)
{
    const Handle* handle = HandleOf(file);
    if (handle == nullptr || handle->descriptor < 0 || bytes < 0)
        return -1;
    // libmspack takes a short read for the end of the file: read on until
    // the count or the end.
    int total = 0;
    while (total < bytes) {
        const ssize_t got = read(handle->descriptor, static_cast<char*>(buffer) + total, static_cast<size_t>(bytes - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        total += static_cast<int>(got);
    }
    return total;
}

int CabinetIo::Write(mspack_file* file, void* buffer, int bytes)
{
    const Handle* handle = HandleOf(file);
    if (handle == nullptr || handle->descriptor >= 0 || bytes < 0)
        return -1;
    return handle->owner->WriteOutput(buffer, bytes);
}

int CabinetIo::WriteOutput(const void* buffer, int bytes)
{
    // Tested before anything is written: with a limit of 100 and 90 bytes written, a block of 20
    // is refused whole and the file stays at 90.
    if (written_ + static_cast<uint64_t>(bytes) > limit_)
        return -1;
    int total = 0;
    while (total < bytes) {
        const ssize_t put = write(output_, static_cast<const char*>(buffer) + total, static_cast<size_t>(bytes - total));
        if (put < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too; going on after it could loop without end.
        if (put <= 0)
            return -1;
        total += static_cast<int>(put);
    }
    written_ += static_cast<uint64_t>(total);
    return total;
}

int CabinetIo::Seek(mspack_file* file, off_t offset, int mode)
{
    const Handle* handle = HandleOf(file);
    if (handle == nullptr || handle->descriptor < 0)
        return -1;
    int whence = SEEK_SET;
    if (mode == MSPACK_SYS_SEEK_CUR)
        whence = SEEK_CUR;
    else if (mode == MSPACK_SYS_SEEK_END)
        whence = SEEK_END;
    else if (mode != MSPACK_SYS_SEEK_START)
        return -1;
    // lseek returns the new offset, while libmspack expects 0 for success.
    return lseek(handle->descriptor, offset, whence) < 0 ? -1 : 0;
}

off_t CabinetIo::Tell(mspack_file* file)
{
    const Handle* handle = HandleOf(file);
    if (handle == nullptr || handle->descriptor < 0)
        return -1;
    return lseek(handle->descriptor, 0, SEEK_CUR);
}

void CabinetIo::Message(mspack_file*, const char*, ...)
{
    // libmspack's warnings; the result of the call says what matters.
}

void* CabinetIo::Allocate(mspack_system*, size_t bytes)
{
    return std::malloc(bytes);
}

void CabinetIo::Free(void* memory)
{
    std::free(memory);
}

void CabinetIo::Copy(void* source, void* destination, size_t bytes)
{
    // libmspack passes the source first, memcpy takes the destination first.
    std::memcpy(destination, source, bytes);
}
