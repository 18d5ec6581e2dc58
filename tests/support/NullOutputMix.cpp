/*
 * Runs the sound kit without a device and measures what it mixes. StartKitOnNullOutput must come
 * first, because MixFrames pulls samples by hand and throws when the null output is not in use.
 * Sounds come from a list of memory files that the kit reaches through five callbacks, and one
 * lock guards that list and the read positions. The address of a list entry serves as its file
 * name and its index as the handle.
 */
#include "tests/support/NullOutputMix.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>

double MixedFrames::Rms(int side, size_t from, size_t to) const
{
    // Clamping first makes an empty, reversed or out-of-range span return 0 rather than divide by
    // zero or by a wrapped count.
    to = std::min(to, Frames());
    if (to <= from)
        return 0;
    double sum = 0;
    for (size_t frame = from; frame < to; ++frame) {
        // Left and right alternate, so the right side of frame 3 is sample 2 * 3 + 1 = 7.
        const double value = samples[2 * frame + static_cast<size_t>(side)];
        sum += value * value;
    }
    return std::sqrt(sum / static_cast<double>(to - from));
}

double MixedFrames::Peak(int side, size_t from, size_t to) const
{
    double peak = 0;
    for (size_t frame = from; frame < std::min(to, Frames()); ++frame)
        peak = std::max(peak, std::fabs(static_cast<double>(samples[2 * frame + static_cast<size_t>(side)])));
    return peak;
}

size_t MixedFrames::FirstSilentFrame(size_t from) const
{
    for (size_t frame = from; frame < Frames(); ++frame) {
        // Silence means exactly zero on both sides; a faint tail still counts as sound.
        if (Left(frame) == 0 && Right(frame) == 0)
            return frame;
    }
    return Frames();
}

MixedFrames MixFrames(size_t frames)
{
    MixedFrames mixed;
    mixed.samples.resize(2 * frames);
    if (!SoundKit::AdvanceNullOutput(mixed.samples.data(), static_cast<int32_t>(frames)))
        throw std::runtime_error("the null output is not in use");
    return mixed;
}

void StartKitOnNullOutput()
{
    setenv("TUVIK_AUDIO", "null", 1);
    // A running kit is closed first, so the output, the manual stepping and the mix rate are all
    // chosen before Init starts it again.
    SoundKit::Close();
    SoundKit::SetOutput(SoundKit::Output::Null);
    SoundKit::SetNullOutputManual(true);
    if (!SoundKit::Init(kTestMixRate, SoundKit::kMaxVoices))
        throw std::runtime_error("the sound kit did not start");
    SoundKit::SetMasterVolume(255);
}

namespace {

// Each file has one read position, so opening it again rewinds it for every handle to it.
struct MemoryFile {
    std::vector<uint8_t> bytes;
    size_t failAfter = SIZE_MAX;
    size_t position = 0;
};

// Files live until Clear; the kit may still read while a test ends.
std::mutex filesLock;
// A deque, because adding at its end leaves existing entries where they are, and their addresses
// are the names handed out by Add.
std::deque<MemoryFile> files;

// The caller must hold filesLock, also while it uses the result.
MemoryFile* FileOf(SoundKit::FileHandle handle)
{
    return handle < files.size() ? &files[handle] : nullptr;
}

bool OpenFile(const void* name, SoundKit::FileHandle* handle)
{
    std::lock_guard guard(filesLock);
    for (size_t index = 0; index < files.size(); ++index) {
        // The name is only compared, not read through, so an unknown pointer just fails to open.
        if (&files[index] == name) {
            files[index].position = 0;
            *handle = static_cast<SoundKit::FileHandle>(index);
            return true;
        }
    }
    return false;
}

void CloseFile(SoundKit::FileHandle) {}

int32_t ReadFile(void* buffer, int32_t size, SoundKit::FileHandle handle)
{
    std::lock_guard guard(filesLock);
    MemoryFile* file = FileOf(handle);
    if (!file || size <= 0 || file->position >= file->bytes.size())
        return 0;
    size_t count = std::min(static_cast<size_t>(size), file->bytes.size() - file->position);
    if (file->position >= file->failAfter)
        return 0;
    // With 100 bytes and failAfter 60, a read of 40 at position 40 is cut to 20, and the next one
    // returns 0.
    count = std::min(count, file->failAfter - file->position);
    std::memcpy(buffer, file->bytes.data() + file->position, count);
    file->position += count;
    return static_cast<int32_t>(count);
}

int32_t SeekFile(SoundKit::FileHandle handle, int32_t position, int32_t mode)
{
    std::lock_guard guard(filesLock);
    MemoryFile* file = FileOf(handle);
    if (!file)
        return -1;
    // Mode 0 counts from the start, 1 from the current position and 2 from the end. Landing
    // exactly on the end is allowed, and a failed seek leaves the position unchanged.
    int64_t base = 0;
    if (mode == 1)
        base = static_cast<int64_t>(file->position);
    else if (mode == 2)
        base = static_cast<int64_t>(file->bytes.size());
    else if (mode != 0)
        return -1;
    const int64_t target = base + position;
    if (target < 0 || target > static_cast<int64_t>(file->bytes.size()))
        return -1;
    file->position = static_cast<size_t>(target);
    return 0;
}

int32_t TellFile(SoundKit::FileHandle handle)
{
    std::lock_guard guard(filesLock);
    MemoryFile* file = FileOf(handle);
    return file ? static_cast<int32_t>(file->position) : -1;
}

} // namespace

void MemoryKitFiles::Install()
{
    SoundKit::SetFileCallbacks({OpenFile, CloseFile, ReadFile, SeekFile, TellFile});
}

const void* MemoryKitFiles::Add(std::vector<uint8_t> bytes, size_t failAfter)
{
    std::lock_guard guard(filesLock);
    files.push_back(MemoryFile{std::move(bytes), failAfter});
    return &files.back();
}

void MemoryKitFiles::Clear()
{
    // Every name returned by Add is invalid after this, so streams on these files should be closed
    // before it.
    std::lock_guard guard(filesLock);
    files.clear();
}
