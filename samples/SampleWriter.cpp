/*
 * Takes a catalog entry through its whole life: create a presentation, write its media, build it,
 * export it and destroy it again. Engine exceptions from the build and the export leave as
 * SampleFailure with the step named. While a measuring output is given, a process-wide finder
 * leads the engine to it, and the scope of a MeasuringOutput decides how long that finder stays
 * installed.
 */
#include "samples/SampleWriter.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/Utf8.h"
#include "Core/Component/SoundOutput.h"
#include "Core/Presentation/Presentation.h"
#include "samples/SampleBuilder.h"
#include "samples/SampleFailure.h"

#include <atomic>
#include <optional>
#include <string>

namespace {

constexpr const char16_t* kSampleWriterSource = u"samples\\SampleWriter";
// Any id will do: no player drives these presentations.
constexpr int32_t kWriterPlayerId = 1;

WideString FileUrl(const std::filesystem::path& path)
{
    std::u16string text;
    if (!TryUtf8ToUtf16("file://" + path.string(), text))
        ThrowQVException(kSampleWriterSource, __LINE__, E_INVALIDARG);
    return WideString(text.c_str());
}

// The output a music measuring its length finds as its player's.
std::atomic<ISoundOutput*> g_measuringOutput{nullptr};

// Other player ids get null, and so does the writer's own id while no output is being measured
// with.
ISoundOutput* FindMeasuringOutput(int32_t playerId)
{
    return playerId == kWriterPlayerId ? g_measuringOutput.load() : nullptr;
}

// While it lives, a music of the writer's presentations finds the output
// as its player's.
class MeasuringOutput {
public:
    explicit MeasuringOutput(ISoundOutput& output)
    {
        // The output is stored before the finder is installed, so a lookup through the finder has
        // something to return. The destructor undoes the two in reverse and puts back the finder
        // that was there before.
        g_measuringOutput = &output;
        previous_ = SoundOutputs::Install(FindMeasuringOutput);
    }
    ~MeasuringOutput()
    {
        SoundOutputs::Install(previous_);
        g_measuringOutput = nullptr;
    }
    // A copy would put the previous finder back a second time.
    MeasuringOutput(const MeasuringOutput&) = delete;
    MeasuringOutput& operator=(const MeasuringOutput&) = delete;

private:
    SoundOutputs::Finder previous_ = nullptr;
};

} // namespace

SampleWriter::SampleWriter(ISoundOutput* measuringOutput) : measuringOutput_(measuringOutput)
{
    // The manager is given the environment's address. The environment is declared before the
    // manager, so it is destroyed after it.
    manager_.SetOwner(kWriterPlayerId, &environment_);
}

SampleWriter::~SampleWriter()
{
    manager_.DestroyAll();
}

std::filesystem::path SampleWriter::Write(const SampleEntry& entry, const std::filesystem::path& folder)
{
    const std::filesystem::path path = std::filesystem::absolute(folder / entry.fileName);
    const int32_t id = manager_.CreatePresentation();
    try {
        CPresentation* presentation = manager_.FindPresentation(id);
        if (!presentation || !entry.build)
            ThrowQVException(kSampleWriterSource, __LINE__, E_FAIL);
        // The media first: the musics are measured from their files as
        // they are added.
        if (entry.writeMedia)
            entry.writeMedia(path.parent_path());
        SampleBuilder builder(*presentation);
        // Stays empty without a measuring output. Otherwise it lasts until the end of the try
        // block, so it covers the export as well as the build.
        std::optional<MeasuringOutput> measuring;
        if (measuringOutput_) {
            measuring.emplace(*measuringOutput_);
            builder.MeasureMusicFrom(FileUrl(path));
        }
        try {
            entry.build(builder);
        } catch (const CQVExceptionClass& failure) {
            // Only engine exceptions are wrapped here; others pass on with their type unchanged.
            throw SampleFailure(builder.Doing().empty() ? "building it" : builder.Doing(), failure);
        }
        try {
            manager_.ExportToUrl(id, FileUrl(path), true, 1, nullptr);
        } catch (const CQVExceptionClass& failure) {
            throw SampleFailure("writing it", failure);
        }
    } catch (...) {
        // A failed sample must not stay in the manager, which lives on for the next Write. The
        // bare throw then passes on the same exception, keeping its type for the caller's
        // handlers.
        manager_.DestroyPresentation(id);
        throw;
    }
    manager_.DestroyPresentation(id);
    return path;
}
