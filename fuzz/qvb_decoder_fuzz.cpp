// The behavior file reader on arbitrary bytes, into a real behavior. A file
// that reads is written again; the written file must read back to the same
// name, version and parameter count.
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/TuvikException.h"
#include "Core/Component/Behavior.h"
#include "Core/Component/BehaviorAdapter.h"
#include "Core/Component/ComponentFactory.h"
#include "Core/PluginQVB/QVBInterpreter.h"
#include "Core/UCXLib/ServiceProvider.h"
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

std::unique_ptr<CBehavior> NewBehavior()
{
    CAsset* made = nullptr;
    CComponentFactory::Instance().Create(1, 1, kTypeBehavior, &made);
    return std::unique_ptr<CBehavior>(dynamic_cast<CBehavior*>(made));
}

bool Read(QVBInterpreter& interpreter, const uint8_t* data, size_t size, CBehavior& behavior)
{
    BufferedMemoryReader memory;
    memory.SetBuffer(data, static_cast<uint32_t>(size));
    DataInputStream stream(&memory);
    CBehaviorAdapter adapter(&behavior);
    try {
        interpreter.Read(&stream, nullptr, nullptr, &adapter, nullptr);
        return true;
    } catch (const CQVExceptionClass&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ServiceProvider provider;
    QVBInterpreter interpreter;
    interpreter.Initialize(kInterpreterServiceProvider, &provider);
    auto first = NewBehavior();
    if (!first || !Read(interpreter, data, size, *first))
        return 0;

    MemoryBlockStream sink;
    DataOutputStream output(&sink);
    CBehaviorAdapter adapter(first.get());
    try {
        interpreter.Write(&output, nullptr, &adapter, nullptr);
    } catch (const CQVExceptionClass&) {
        return 0; // a text the format cannot carry
    }
    const unsigned char* written = nullptr;
    uint32_t writtenSize = 0;
    sink.GetBuffer(&written, &writtenSize);
    const std::vector<uint8_t> copy(written, written + writtenSize);
    auto second = NewBehavior();
    if (!Read(interpreter, copy.data(), copy.size(), *second))
        __builtin_trap(); // the writer made a file its reader refuses
    CBehavior::ParameterMap a, b;
    first->GetParameterList(a);
    second->GetParameterList(b);
    if (first->GetName() != second->GetName() || first->GetVersion() != second->GetVersion() || a.size() != b.size())
        __builtin_trap();
    return 0;
}
