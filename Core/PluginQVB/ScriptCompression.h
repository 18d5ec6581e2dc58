#pragma once
// The compressed form of a behavior's XML in a QVB file: the text one byte
// per character, zlib-compressed. The stored uncompressed length comes from
// the file, so it is checked against a cap and against what the compressed
// bytes can possibly hold before anything is allocated for it.
#include "Common/Code/WideString.h"
#include "Core/Utility/PresentationLimits.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ScriptCompression {
// The largest behavior text a file may announce.
constexpr uint32_t kMaxTextBytes = kMaxFileBlockBytes;

// The text's characters as bytes; false when one is beyond 8 bits.
bool Narrow(const WideString& text, std::string& bytes);
// zlib `compress` at the default level; false on a zlib error.
bool Compress(const std::string& text, std::vector<uint8_t>& compressed);
// zlib `uncompress` into at most `length` bytes; false when the length is
// beyond the cap or out of reach of the compressed size, or zlib fails.
bool Inflate(const std::vector<uint8_t>& compressed, uint32_t length, std::string& text);
} // namespace ScriptCompression
