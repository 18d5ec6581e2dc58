#pragma once
// Loads a presentation file held in memory, as the benchmarks time it.

#include <cstdint>
#include <vector>

class CPresentation;
class CPresentationManager;

// Parses the bytes into a new presentation of the manager and answers it.
CPresentation& LoadFromMemory(CPresentationManager& manager, const std::vector<uint8_t>& file);
