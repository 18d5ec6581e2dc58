// The RIFF/WAVE reader and the PCM decoder behind it, on arbitrary file
// bytes served through the kit's file callbacks: a file is refused or
// decoded to its end, every frame inside the bytes there.
#include "Platform/SoundKit/KitFile.h"
#include "Platform/SoundKit/WaveDecoder.h"
#include "Platform/SoundKit/WaveParser.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
    size_t position;
};

Input* OpenInput(SoundKit::FileHandle)
{
    static Input input;
    return &input;
}

bool Open(const void* name, SoundKit::FileHandle* handle)
{
    *OpenInput(0) = *static_cast<const Input*>(name);
    *handle = 1;
    return true;
}

int32_t Read(void* buffer, int32_t size, SoundKit::FileHandle handle)
{
    Input* input = OpenInput(handle);
    const size_t count = std::min(static_cast<size_t>(std::max(size, 0)), input->size - input->position);
    std::memcpy(buffer, input->data + input->position, count);
    input->position += count;
    return static_cast<int32_t>(count);
}

int32_t Seek(SoundKit::FileHandle handle, int32_t position, int32_t mode)
{
    Input* input = OpenInput(handle);
    const int64_t base = mode == 0 ? 0 : mode == 1 ? static_cast<int64_t>(input->position) : static_cast<int64_t>(input->size);
    const int64_t target = base + position;
    if (target < 0 || target > static_cast<int64_t>(input->size))
        return -1;
    input->position = static_cast<size_t>(target);
    return 0;
}

int32_t Tell(SoundKit::FileHandle handle)
{
    return static_cast<int32_t>(OpenInput(handle)->position);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SoundKit::FileCallbacks callbacks;
    callbacks.open = Open;
    callbacks.read = Read;
    callbacks.seek = Seek;
    callbacks.tell = Tell;
    const Input name{data, size, 0};
    SoundKit::KitFile file(callbacks, &name);
    std::string whyNot;
    auto decoder = SoundKit::WaveDecoder::Open(file, whyNot);
    if (!decoder) {
        if (whyNot.empty())
            std::abort();
        return 0;
    }
    // Accepted: the data lies inside the file and decodes to its length.
    const int64_t frames = decoder->LengthFrames();
    if (frames < 0 || static_cast<uint64_t>(frames) > size)
        std::abort();
    std::vector<float> out(2 * 4096);
    int64_t decoded = 0;
    try {
        while (size_t got = decoder->Decode(out.data(), 4096)) {
            for (size_t i = 0; i < 2 * got; ++i) {
                if (!(std::fabs(out[i]) <= 1.0f))
                    std::abort();
            }
            decoded += static_cast<int64_t>(got);
        }
    } catch (const std::runtime_error&) {
        std::abort(); // the parser vouched for every byte of the data
    }
    if (decoded != frames)
        std::abort();
    return 0;
}
