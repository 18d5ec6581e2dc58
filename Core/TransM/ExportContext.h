#pragma once
// What an export reads from: the document id, the presentation's library and
// the presentation's settings and instances.
#include "Core/Utility/Guid.h"

class CLibrary;
class IPresentationSettings;

struct ExportContext {
    Guid documentId;
    CLibrary* library = nullptr;
    IPresentationSettings* presentation = nullptr;
};
