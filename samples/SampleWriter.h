#pragma once
// Builds sample presentations in a presentation manager of its own and
// writes each as a presentation file with the engine's writer.
#include "samples/SampleCatalog.h"
#include "samples/SilentEnvironment.h"

#include "Core/Presentation/PresentationManager.h"

#include <filesystem>

class ISoundOutput;

class SampleWriter {
public:
    // With a sound output, each music a sample streams is measured from its
    // file, as an authoring tool does, and its length written with it;
    // without one its length is written as 0.
    explicit SampleWriter(ISoundOutput* measuringOutput = nullptr);
    ~SampleWriter();
    SampleWriter(const SampleWriter&) = delete;
    SampleWriter& operator=(const SampleWriter&) = delete;

    // Writes the media the sample plays into the folder, then the sample as
    // <folder>/<file name>, replacing a file there only once the whole new
    // one is written.
    // Raises SampleFailure when building or writing fails, saying what it was
    // doing (the engine's input and output exception passes unchanged; a
    // media file that cannot be written raises std::runtime_error).
    std::filesystem::path Write(const SampleEntry& entry, const std::filesystem::path& folder);

private:
    ISoundOutput* measuringOutput_;
    SilentEnvironment environment_;
    CPresentationManager manager_;
};
