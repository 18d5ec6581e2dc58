#pragma once
// What the player's commands carry to the control thread. They travel as
// counted objects, so a record the control thread never takes (a refused
// post, a queue dropped at stop) is freed all the same.
#include "Common/Code/WideString.h"
#include "Core/Utility/RefCounted.h"
#include "Core/Utility/Rect.h"
#include "Core/Player/LoadSource.h"
#include "IO/InputStream.h"

#include <memory>

// The new window rectangle of a resize.
struct ResizeRecord : RefCounted {
    explicit ResizeRecord(const Rect& newRect) : rect(newRect) {}
    Rect rect;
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
