#pragma once
// What the player's commands carry to the control thread. They travel as
// counted objects, so a record the control thread never takes (a refused
// post, a queue dropped at stop) is freed all the same.
#include "Common/Code/WideString.h"
#include "Core/Utility/RefCounted.h"
#include "Core/Utility/Rect.h"
#include "IO/InputStream.h"
#include "IO/StreamProvider.h"

#include <memory>

// The new window rectangle of a resize.
struct ResizeRecord : RefCounted {
    explicit ResizeRecord(const Rect& newRect) : rect(newRect) {}
    Rect rect;
};

// The provider a load opened for a URL and the reader over its stream;
// shared by the load and the player, so a later load never frees it under
// this one.
struct LoadSource {
    // From the stopping thread: a read that waits for the network fails.
    void Abort()
    {
        if (provider)
            provider->Abort();
    }
    std::unique_ptr<StreamProvider> provider;
    std::unique_ptr<InputStream> input;
};

// One asynchronous load: the URL, the stream, and the source the stream
// comes from when the player opened it.
struct LoadRecord : RefCounted {
    LoadRecord(int32_t id, const WideString& sourceUrl, InputStream* sourceStream, std::shared_ptr<LoadSource> owner)
        : presentationId(id), url(sourceUrl), stream(sourceStream), source(std::move(owner))
    {
    }
    // The presentation made for this load; a later load makes its own.
    int32_t presentationId;
    WideString url;
    InputStream* stream;
    std::shared_ptr<LoadSource> source;
};
