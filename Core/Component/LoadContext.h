#pragma once
// What one load of a file into a presentation fills in: the time contexts
// the presentation builds its instances from and whether the file came from
// an older format version.
#include "Core/Component/TimeContextMap.h"

class CLibrary;
class CPresentation;
class LoadProgressSink;

struct LoadContext {
    CLibrary* library = nullptr;
    CPresentation* presentation = nullptr;
    LoadProgressSink* progressSink = nullptr;
    TimeContextMap contexts;
    bool olderVersion = false;
};
