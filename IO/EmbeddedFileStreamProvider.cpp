#include "IO/EmbeddedFileStreamProvider.h"

#include "IO/EmbeddedPayload.h"
#include "IO/IOError.h"

Stream* EmbeddedFileStreamProvider::GetInputStream()
{
    if (!file_) {
        const WideString path = GetUrl().GetLocalPath();
        if (path.IsEmpty())
            ThrowIOException();
        auto file = std::make_unique<FileInputStream>(path);
        SeekToEmbeddedPayload(*file, file->GetSize());
        file_ = std::move(file);
    }
    return file_.get();
}

OutputSink* EmbeddedFileStreamProvider::GetOutputStream()
{
    ThrowIOException();
}
