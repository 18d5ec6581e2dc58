/*
 * Builds the exportable presentation inside a manager of its own, has the manager export it into
 * memory and returns the bytes written.
 */
#include "tests/support/ExportedPresentation.h"

#include "Core/Presentation/Presentation.h"
#include "Core/Presentation/PresentationManager.h"
#include "tests/support/ChunkStreams.h"
#include "tests/support/ExportablePresentation.h"
#include "tests/support/QuietEnvironment.h"

std::vector<uint8_t> ExportedPresentationBytes()
{
    // Declared before the manager, which is given its address, so it is destroyed after it.
    QuietPresentationEnvironment environment;
    CPresentationManager manager;
    manager.SetOwner(7, &environment);
    const int32_t id = manager.CreatePresentation();
    ExportablePresentation::Build(*manager.FindPresentation(id));
    std::vector<uint8_t> bytes =
        WrittenBytes([&](OutputStream& output) { manager.ExportPresentation(id, &output, true, 1, nullptr); });
    manager.DestroyAll();
    return bytes;
}
