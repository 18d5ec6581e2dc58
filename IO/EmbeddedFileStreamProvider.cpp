/*
 * Opens the local file on the first request and answers that same stream, wherever it then stands,
 * on later ones.
 */
#include "IO/EmbeddedFileStreamProvider.h"

#include "IO/EmbeddedPayload.h"
#include "IO/IOError.h"

Stream* EmbeddedFileStreamProvider::GetInputStream()
{
    if (!file_) {
        auto file = std::make_unique<FileInputStream>(GetUrl().RequireLocalPath());
        SeekToEmbeddedPayload(*file, file->GetSize());
        // Kept only once the trailer was accepted: a failure leaves file_ empty, and the next call
        // starts afresh.
        file_ = std::move(file);
    }
    return file_.get();
}

OutputSink* EmbeddedFileStreamProvider::GetOutputStream()
{
    ThrowIOException();
}
