#pragma once
// What one load of a file into a presentation fills in: the time contexts
// the presentation builds its instances from and whether the file came from
// an older format version.
#include "Core/TransM/TimeContextMap.h"

class CLibrary;
class IPresentationSettings;
class LoadProgressSink;

struct LoadContext {
    CLibrary* library = nullptr;
    IPresentationSettings* presentation = nullptr;
    LoadProgressSink* progressSink = nullptr;
    TimeContextMap contexts;
    bool olderVersion = false;
};
