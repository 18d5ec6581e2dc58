#pragma once
// The provider of "file" URLs: the local file, read and written through
// 65535-byte buffers.
#include "IO/BufferedReader.h"
#include "IO/BufferedWriter.h"
#include "IO/FileInputStream.h"
#include "IO/FileOutputSink.h"
#include "IO/StreamProvider.h"

#include <memory>

class FileStreamProvider : public StreamProvider {
public:
    explicit FileStreamProvider(const Url& url) : StreamProvider(url) {}
    ~FileStreamProvider() override;

    // A buffered reader over the file; raises CIOException when it cannot be opened.
    Stream* GetInputStream() override;
    // A buffered writer over the file, created or truncated; raises
    // CIOException when it cannot be created.
    OutputSink* GetOutputStream() override;
    WideString GetResourcePath() const override { return GetUrl().GetLocalPath(); }

private:
    std::unique_ptr<FileInputStream> fileSource_;
    std::unique_ptr<BufferedReader> bufferedReader_;
    std::unique_ptr<FileOutputSink> fileSink_;
    std::unique_ptr<BufferedWriter> bufferedWriter_;
};
