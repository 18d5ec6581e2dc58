#pragma once
// Where one load's bytes come from: the provider the player opened for its
// URL and the reader the load parses. A provider that waits for the network
// opens its stream on the first read, on the thread that loads, so the
// host's thread never waits for a server. A later load supersedes one that
// waits for the network: its next read, or the one waiting, fails at once.
#include "Common/Code/WideString.h"
#include "IO/InputStream.h"
#include "IO/StreamProvider.h"

#include <atomic>
#include <memory>

class LoadSourceStream;

class LoadSource {
public:
    // Opens the provider's stream now, or at the first read when
    // `openOnFirstRead`; raises what the provider raises when opened now.
    LoadSource(std::unique_ptr<StreamProvider> provider, bool openOnFirstRead);
    ~LoadSource();
    LoadSource(const LoadSource&) = delete;
    LoadSource& operator=(const LoadSource&) = delete;

    InputStream* GetInput() { return input_.get(); }
    // From any thread (a stop): a read that waits for the network fails.
    void Abort();
    // From the thread that starts a later load: this load's reads fail, and
    // its end says why.
    void Supersede();
    bool WaitsForNetwork() const { return provider_->OpensOverNetwork(); }
    bool IsSuperseded() const { return superseded_.load(); }

    // The cause a superseded load ends with.
    static constexpr const char16_t* kSupersededCause = u"superseded by a later load";

private:
    friend class LoadSourceStream;
    // On the loading thread: the provider's stream, opened once.
    Stream& Opened();

    std::unique_ptr<StreamProvider> provider_;
    Stream* opened_ = nullptr;
    std::atomic<bool> superseded_{false};
    std::unique_ptr<LoadSourceStream> stream_;
    std::unique_ptr<InputStream> input_;
};
