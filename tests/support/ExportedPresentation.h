#pragma once
// The bytes of a presentation file written by the engine's writer from the
// exportable presentation, for tests that load whole files.
#include <cstdint>
#include <vector>

std::vector<uint8_t> ExportedPresentationBytes();
