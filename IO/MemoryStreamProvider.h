#pragma once
// The provider of an in-memory file image, built directly by the code that
// needs one: what is written to its output can be read from its input.
#include "IO/MemoryPipe.h"
#include "IO/StreamProvider.h"

class MemoryStreamProvider : public StreamProvider {
public:
    static constexpr uint32_t kInitialCapacity = 1000;

    MemoryStreamProvider();

    Stream* GetInputStream() override { return &pipe_.GetReader(); }
    OutputSink* GetOutputStream() override { return &pipe_.GetWriter(); }
    WideString GetResourcePath() const override { return GetUrl().ToString(); }

    virtual void SetUrl(const Url& url) { ReplaceUrl(url); }
    // The count of bytes written.
    virtual uint32_t GetContentSize() const { return pipe_.GetContentSize(); }

private:
    MemoryPipe pipe_;
};
