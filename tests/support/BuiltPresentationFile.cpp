/*
 * Packs a build function, a size and a file name, which doubles as the description, into a sample
 * entry and has a SampleWriter write it to the folder.
 */
#include "tests/support/BuiltPresentationFile.h"

#include "samples/SampleCatalog.h"
#include "samples/SampleWriter.h"

std::filesystem::path WriteBuiltPresentation(const std::filesystem::path& folder, const char* fileName,
                                             void (*build)(SampleBuilder& builder), int32_t width, int32_t height)
{
    SampleEntry entry;
    entry.fileName = fileName;
    entry.description = fileName;
    entry.build = build;
    entry.width = width;
    entry.height = height;
    SampleWriter writer;
    return writer.Write(entry, folder);
}
