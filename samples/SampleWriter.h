#pragma once
// Builds sample presentations in a presentation manager of its own and
// writes each as a presentation file with the engine's writer.
#include "samples/SampleCatalog.h"
#include "samples/SilentEnvironment.h"

#include "Core/Presentation/PresentationManager.h"

#include <filesystem>

class SampleWriter {
public:
    SampleWriter();
    ~SampleWriter();
    SampleWriter(const SampleWriter&) = delete;
    SampleWriter& operator=(const SampleWriter&) = delete;

    // Writes the sample as <folder>/<file name>, replacing a file there only
    // once the whole new one is written, and the media it plays beside it.
    // Raises SampleFailure when building or writing fails, saying what it was
    // doing (the engine's input and output exception passes unchanged; a
    // media file that cannot be written raises std::runtime_error).
    std::filesystem::path Write(const SampleEntry& entry, const std::filesystem::path& folder);

private:
    SilentEnvironment environment_;
    CPresentationManager manager_;
};
