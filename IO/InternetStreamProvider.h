#pragma once
// The provider of "http" and "https" URLs: the internet stream, unbuffered.
#include "IO/InetInputStream.h"
#include "IO/StreamProvider.h"

#include <memory>
#include <mutex>

class InternetStreamProvider : public StreamProvider {
public:
    explicit InternetStreamProvider(const Url& url) : StreamProvider(url) {}

    // Opens the URL; raises what InetInputStream::Open raises.
    Stream* GetInputStream() override;
    OutputSink* GetOutputStream() override { return nullptr; }
    WideString GetResourcePath() const override { return GetUrl().GetPathBeforeAnchor(); }
    // Also while the stream is still opening.
    void Abort() override;
    bool OpensOverNetwork() const override { return true; }

private:
    // Guards stream_ and aborted_ against Abort from another thread.
    std::mutex lock_;
    bool aborted_ = false;
    std::unique_ptr<InetInputStream> stream_;
};
