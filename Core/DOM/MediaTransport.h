#pragma once
// The transport methods the music, sound and video script classes share:
// play, pause, stop and seek(seconds), each going to the object's bound
// component. Every number a script passes on to a media component is
// checked first: a position must be a finite number of seconds, not
// negative; a volume lies between 0 and 100 and a pan or balance between
// -100 and 100. Anything else is script error 3, so the component never
// sees it.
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

float CheckedVolume(float percent);
float CheckedBalance(float value);

}  // namespace MediaTransport
