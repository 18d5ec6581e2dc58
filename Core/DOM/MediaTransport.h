#pragma once
// The transport methods the music, sound and video script classes share:
// play, pause, stop and seek(seconds), each going to the object's bound
// component. A position must be a finite number of seconds (anything else
// is script error 3); one before the start is taken as it is, and playing
// starts from the start.
#include "Core/ScriptEngine/ScriptMethodDescriptor.h"

class IMediaTransport {
public:
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void Seek(float seconds) = 0;

protected:
    ~IMediaTransport() = default;
};

namespace MediaTransport {

// play, pause, stop (no arguments) and seek (one), in that order.
void RegisterMethods(ScriptMethodList& methods);

}  // namespace MediaTransport
