// The model-file reader on arbitrary bytes, into a fresh model each time:
// header records, the primitive and mesh blocks, separate vertex, index and
// subset records and the compressed mesh block. Failures must be clean
// exceptions; nothing may read or allocate past what the bytes hold.
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/TuvikException.h"
#include "Core/Component/ComponentFactory.h"
#include "Core/Component/Model.h"
#include "Core/Component/ModelAdapter.h"
#include "Core/PluginQVM/QVMInterpreter.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/DataInputStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return 0;
    CAsset* made = nullptr;
    if (CComponentFactory::Instance().Create(1, 1, kTypeModel, &made) < 0 || !made)
        return 0;
    std::unique_ptr<CAsset> model(made);
    CModelAdapter adapter(static_cast<CModel*>(made));
    BufferedMemoryReader memory;
    memory.SetBuffer(data, static_cast<uint32_t>(size));
    DataInputStream stream(&memory);
    QVMInterpreter interpreter;
    try {
        interpreter.Read(&stream, u"model/x-qv-model-qx", u"", &adapter, nullptr);
    } catch (const CQVExceptionClass&) {
    } catch (const CIOException&) {
    }
    return 0;
}
