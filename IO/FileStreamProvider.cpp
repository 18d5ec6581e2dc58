/*
 * Opens each direction on its first request and answers the same buffer afterwards. The provider
 * owns both the buffer and the file object beneath it, so the pointers it hands out end with it.
 */
#include "IO/FileStreamProvider.h"

FileStreamProvider::~FileStreamProvider()
{
    // The writer flushes into the sink before the sink closes the file.
    bufferedWriter_.reset();
    fileSink_.reset();
    bufferedReader_.reset();
    fileSource_.reset();
}

Stream* FileStreamProvider::GetInputStream()
{
    if (!bufferedReader_) {
        auto source = std::make_unique<FileInputStream>(GetUrl().RequireLocalPath());
        bufferedReader_ = std::make_unique<BufferedReader>(source.get());
        // Moving the unique_ptr hands over ownership but leaves the object where it is, so the raw
        // pointer given to the reader stays good.
        fileSource_ = std::move(source);
    }
    return bufferedReader_.get();
}

OutputSink* FileStreamProvider::GetOutputStream()
{
    if (!bufferedWriter_) {
        // The first request for the writer already empties the file, even if nothing is written
        // later.
        auto sink = std::make_unique<FileOutputSink>(GetUrl().RequireLocalPath());
        bufferedWriter_ = std::make_unique<BufferedWriter>(sink.get());
        fileSink_ = std::move(sink);
    }
    return bufferedWriter_.get();
}
