/*
 * Creates an empty presentation, parses the bytes into it by id through a memory reader and a data
 * stream, then looks it up by that id; the manager holds it until told to destroy it.
 */
#include "bench/MemoryLoad.h"

#include "Core/Presentation/Presentation.h"
#include "Core/Presentation/PresentationManager.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/DataInputStream.h"

CPresentation& LoadFromMemory(CPresentationManager& manager, const std::vector<uint8_t>& file)
{
    const int32_t id = manager.CreatePresentation();
    BufferedMemoryReader memory;
    memory.SetBuffer(file.data(), static_cast<uint32_t>(file.size()));
    DataInputStream input(&memory);
    Guid document;
    manager.ParseInto(&document, id, &input, u"memory", nullptr, false, nullptr, nullptr);
    return *manager.FindPresentation(id);
}
