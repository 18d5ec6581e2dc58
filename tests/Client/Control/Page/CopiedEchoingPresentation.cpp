/*
 * Puts the prebuilt presentation into a test's folder; a copy left there by an earlier call is
 * overwritten.
 */
#include "tests/Client/Control/Page/CopiedEchoingPresentation.h"

std::filesystem::path CopyEchoingPresentation(const std::filesystem::path& folder)
{
    const std::filesystem::path copy = folder / "echoing.qx";
    std::filesystem::copy_file(TUVIK_ECHOING_PRESENTATION_PATH, copy,
                               std::filesystem::copy_options::overwrite_existing);
    return copy;
}
