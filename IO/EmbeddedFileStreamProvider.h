#pragma once
// The provider of "rfile" URLs: a local file whose content is a payload
// embedded in it, found through the trailer at its end. Read-only.
#include "IO/FileInputStream.h"
#include "IO/StreamProvider.h"

#include <memory>

class EmbeddedFileStreamProvider : public StreamProvider {
public:
    explicit EmbeddedFileStreamProvider(const Url& url) : StreamProvider(url) {}

    // The file, unbuffered, positioned at the payload; raises CIOException
    // when it cannot be opened or carries no valid trailer.
    Stream* GetInputStream() override;
    // Raises CIOException: such files are not written.
    OutputSink* GetOutputStream() override;
    WideString GetResourcePath() const override { return GetUrl().GetLocalPath(); }

private:
    std::unique_ptr<FileInputStream> file_;
};
