#pragma once
// The MIME type under which the library stores an asset of a type code, in
// its presentation-file and project-file variants. Codes without one raise -1.
#include "Common/Code/WideString.h"

#include <cstdint>

namespace MimeTypes {
WideString GetPresentationMimeType(uint32_t typeCode);
WideString GetProjectMimeType(uint32_t typeCode);
} // namespace MimeTypes
