// The sound file reader on arbitrary bytes, into a real sound. A file that
// reads is written again; the written file must read back to the same bytes.
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/TuvikException.h"
#include "Core/Component/ComponentFactory.h"
#include "Core/Component/Sound.h"
#include "Core/Component/SoundAdapter.h"
#include "Core/PluginQVS/QVSInterpreter.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/DataInputStream.h"
#include "IO/DataOutputStream.h"
#include "IO/MemoryBlockStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// A factory that makes nothing leaves the pointer null, and the cast passes null on to the caller.
std::unique_ptr<CSound> NewSound()
{
    CAsset* made = nullptr;
    CComponentFactory::Instance().Create(1, 1, kTypeSound, &made);
    return std::unique_ptr<CSound>(dynamic_cast<CSound*>(made));
}

// Turns the two expected kinds of refusal into false. Any other exception escapes and ends the run
// as a finding.
bool Read(const uint8_t* data, size_t size, CSound& sound)
{
    BufferedMemoryReader memory;
    memory.SetBuffer(data, static_cast<uint32_t>(size));
    DataInputStream stream(&memory);
    CSoundAdapter adapter(&sound);
    try {
        QVSInterpreter().Read(&stream, nullptr, nullptr, &adapter, nullptr);
        return true;
    } catch (const CQVExceptionClass&) {
        return false;
    } catch (const CIOException&) {
        return false;
    }
}

// Copies the bytes out, so the result does not depend on the sound's own buffer. A null buffer
// becomes an empty vector and so compares equal to a sound of zero length.
std::vector<uint8_t> Held(CSound& sound)
{
    const uint8_t* bytes = nullptr;
    int32_t count = 0;
    sound.GetSoundData(&bytes, &count);
    return bytes ? std::vector<uint8_t>(bytes, bytes + count) : std::vector<uint8_t>();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto first = NewSound();
    if (!first || !Read(data, size, *first))
        return 0;
    MemoryBlockStream sink;
    DataOutputStream output(&sink);
    CSoundAdapter adapter(first.get());
    // Stands outside any try block: a sound that was read has to be writable, so an exception here
    // counts as a failure.
    QVSInterpreter().Write(&output, nullptr, &adapter, nullptr);
    const unsigned char* written = nullptr;
    uint32_t writtenSize = 0;
    sink.GetBuffer(&written, &writtenSize);
    // The vector is allocated at just the written size, so under ASan a second read that runs past
    // the file's end is caught.
    const std::vector<uint8_t> copy(written, written + writtenSize);
    auto second = NewSound();
    if (!Read(copy.data(), copy.size(), *second))
        __builtin_trap(); // the writer made a file its reader refuses
    // Compares the data the two sounds hold, not the two files, since the input may differ from
    // the written file and still carry the same sound.
    if (Held(*second) != Held(*first))
        __builtin_trap();
    return 0;
}
