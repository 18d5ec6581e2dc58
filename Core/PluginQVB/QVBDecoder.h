#pragma once
// Reads a QVB behavior file: the chunk header, then the script chunk in its
// compressed form ("TUVK", length, zlib stream) or its plain form (the XML
// itself). The canonical-form builder uses it for embedded behaviors too.
#include "Common/Code/WideString.h"
#include "Core/QVChunk/ChunkRecords.h"

#include <string>

class InputStream;

namespace QVBDecoder {
// The behavior XML, one byte per character. Failures raise: 0x8004484C for
// the header, 0x80044847 for a missing script chunk, 0x8004484A for a bad
// compressed form; short reads raise CIOException.
std::string Decode(InputStream& stream);
void ReadFileHeader(InputStream& stream, ValueChunk& flags);
// The compressed form after its first word.
std::string Inflate(InputStream& stream);
// The file's text as the XML reader takes it: each byte one character.
WideString WidenText(const std::string& bytes);
} // namespace QVBDecoder
