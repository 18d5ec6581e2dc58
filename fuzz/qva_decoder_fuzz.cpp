// The animation track file reader on arbitrary bytes, into a real track. A
// file that reads is written again; the written file must read back to a
// curve with as many keys, and the curve must evaluate anywhere.
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/TuvikException.h"
#include "Core/Component/AnimationTrack.h"
#include "Core/Component/AnimationTrackAdapter.h"
#include "Core/Component/ComponentFactory.h"
#include "Core/PluginQVA/QVAInterpreter.h"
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

std::unique_ptr<CAnimationTrack> NewTrack()
{
    CAsset* made = nullptr;
    CComponentFactory::Instance().Create(1, 1, kTypeAnimationTrack, &made);
    return std::unique_ptr<CAnimationTrack>(dynamic_cast<CAnimationTrack*>(made));
}

bool Read(const uint8_t* data, size_t size, CAnimationTrack& track)
{
    BufferedMemoryReader memory;
    memory.SetBuffer(data, static_cast<uint32_t>(size));
    DataInputStream stream(&memory);
    CAnimationTrackAdapter adapter(&track);
    QVAInterpreter interpreter;
    try {
        interpreter.Read(&stream, nullptr, nullptr, &adapter, nullptr);
        return true;
    } catch (const CQVExceptionClass&) {
        return false;
    } catch (const CIOException&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto first = NewTrack();
    if (!first || !Read(data, size, *first))
        return 0;
    CKeyCurve& curve = *first->GetKeyCurve();
    float value = 0.0f;
    for (int32_t t : {INT32_MIN, -1, 0, 1, 500, 100000, INT32_MAX, 0})
        curve.Evaluate(t, value);

    MemoryBlockStream sink;
    DataOutputStream output(&sink);
    CAnimationTrackAdapter adapter(first.get());
    QVAInterpreter().Write(&output, nullptr, &adapter, nullptr);
    const unsigned char* written = nullptr;
    uint32_t writtenSize = 0;
    sink.GetBuffer(&written, &writtenSize);
    const std::vector<uint8_t> copy(written, written + writtenSize);
    auto second = NewTrack();
    if (!Read(copy.data(), copy.size(), *second))
        __builtin_trap(); // the writer made a file its reader refuses
    if (second->GetKeyCurve()->GetKeyCount() != curve.GetKeyCount())
        __builtin_trap();
    return 0;
}
