#include "samples/SampleWriter.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/Utf8.h"
#include "Core/Presentation/Presentation.h"
#include "samples/SampleBuilder.h"
#include "samples/SampleFailure.h"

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

} // namespace

SampleWriter::SampleWriter()
{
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
        SampleBuilder builder(*presentation);
        try {
            entry.build(builder);
        } catch (const CQVExceptionClass& failure) {
            throw SampleFailure(builder.Doing().empty() ? "building it" : builder.Doing(), failure);
        }
        try {
            manager_.ExportToUrl(id, FileUrl(path), true, 1, nullptr);
        } catch (const CQVExceptionClass& failure) {
            throw SampleFailure("writing it", failure);
        }
    } catch (...) {
        manager_.DestroyPresentation(id);
        throw;
    }
    manager_.DestroyPresentation(id);
    if (entry.writeMedia)
        entry.writeMedia(path.parent_path());
    return path;
}
