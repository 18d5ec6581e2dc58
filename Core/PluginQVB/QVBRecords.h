#pragma once
// The records of a QVB behavior file after the common header.
#include <cstdint>

constexpr uint16_t kTagScript = 6000;
// Precedes the uncompressed length in the compressed script form.
constexpr char kScriptMagic[4] = {'T', 'U', 'V', 'K'};
// The words before the zlib stream: 0, the magic, 0, the text length.
constexpr uint32_t kScriptPrefixBytes = 16;
