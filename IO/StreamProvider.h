#pragma once
// The bytes behind one URL: the provider makes its input stream (and, where
// the scheme allows, its output sink) on first request and owns them; they
// live as long as the provider.
#include "Common/Code/WideString.h"
#include "IO/OutputSink.h"
#include "IO/Stream.h"
#include "IO/Url.h"

class StreamProvider {
public:
    virtual ~StreamProvider() = default;
    StreamProvider(const StreamProvider&) = delete;
    StreamProvider& operator=(const StreamProvider&) = delete;

    virtual const Url& GetUrl() const { return url_; }
    // The same stream on every call once made; raises when it cannot be made.
    virtual Stream* GetInputStream() = 0;
    // Null when the provider writes nothing.
    virtual OutputSink* GetOutputStream() = 0;
    // What the provider opens: a local path, or the path of an internet address.
    virtual WideString GetResourcePath() const = 0;
    // From any thread: a read of its stream that waits for the network
    // fails soon, and so does every later one. Local streams never wait.
    virtual void Abort() {}
    // Whether opening the input stream waits for a server.
    virtual bool OpensOverNetwork() const { return false; }

protected:
    explicit StreamProvider(const Url& url) : url_(url) {}
    void ReplaceUrl(const Url& url) { url_ = url; }

private:
    Url url_;
};
