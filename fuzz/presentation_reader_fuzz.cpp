// The presentation file reader and form builder on arbitrary bytes. A file
// that reads must write back and read again; then it is loaded into a
// presentation as a player would, drawn for two frames on a render context
// that records what it is given, and exported.
#include "Common/Code/QVExceptionClass.h"
#include "Core/Presentation/Presentation.h"
#include "Core/Presentation/PresentationManager.h"
#include "Core/Startup/EngineStartup.h"
#include "Core/TransM/CanonicalFormBuilder.h"
#include "Core/TransM/CanonicalFormWalker.h"
#include "Core/TransM/QVFileParser.h"
#include "Core/TransM/QXWriter.h"
#include "Core/TransM/TagConverter.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/DataInputStream.h"
#include "IO/DataOutputStream.h"
#include "IO/MemoryBlockStream.h"
#include "IO/OutputStream.h"
#include "samples/SilentEnvironment.h"
#include "tests/support/RecordingRenderContext.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
const TagConverter& Converter()
{
    static const TagConverter converter;
    return converter;
}

// Null when the bytes are not a readable file.
std::unique_ptr<CanonicalForm> Read(const uint8_t* data, size_t size)
{
    BufferedMemoryReader memory;
    memory.SetBuffer(data, static_cast<uint32_t>(size));
    DataInputStream stream(&memory);
    std::unique_ptr<CanonicalForm> form;
    CanonicalFormBuilder builder(form, Converter(), nullptr);
    QVFileParser parser;
    try {
        parser.ReadHeader(stream);
        parser.Parse(stream, builder);
    } catch (const CQVExceptionClass&) {
        return nullptr;
    } catch (const CIOException&) {
        return nullptr;
    }
    return form;
}

// Load, two frames, export. A raise is the engine refusing the file, which
// is fine; anything else (a crash, a hang, a blow-up) is what this looks for.
void Play(const uint8_t* data, size_t size)
{
    SilentEnvironment environment;
    CPresentationManager manager;
    manager.SetOwner(1, &environment);
    try {
        const int32_t id = manager.CreatePresentation();
        CPresentation* presentation = manager.FindPresentation(id);
        BufferedMemoryReader memory;
        memory.SetBuffer(data, static_cast<uint32_t>(size));
        DataInputStream stream(&memory);
        Guid document;
        manager.ParseInto(&document, id, &stream, u"file:///fuzz.qx", nullptr, false, nullptr, nullptr);
        if (presentation->IsReady()) {
                const Rect viewport{0, 0, 64, 64};
            presentation->SetViewport(viewport);
            presentation->SetRenderRect(viewport);
            RecordingRenderContext frames;
            try {
                presentation->Tick(&frames, false, nullptr);
                presentation->Tick(&frames, false, nullptr);
            } catch (const CQVExceptionClass&) {
            }
            MemoryBlockStream sink;
            OutputStream output(&sink);
            manager.ExportPresentation(id, &output, true, 1, nullptr);
        }
    } catch (const CQVExceptionClass&) {
    } catch (const CIOException&) {
    }
    manager.DestroyAll();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return 0;
    const auto form = Read(data, size);
    CFBase* root = nullptr;
    if (!form || (form->GetRoot(&root), !root))
        return 0;

    MemoryBlockStream sink;
    DataOutputStream output;
    QXWriter writer(&sink, &output, u"TUVIK");
    try {
        CanonicalFormWalker(writer, Converter()).Walk(*root);
    } catch (const CQVExceptionClass&) {
        // Values the format cannot store (the format marker is read as a number).
        return 0;
    }
    const unsigned char* written = nullptr;
    uint32_t writtenSize = 0;
    sink.GetBuffer(&written, &writtenSize);
    if (!Read(written, writtenSize))
        std::abort();
    Play(data, size);
    return 0;
}
