#pragma once
// A file that carries an embedded payload ends in a 16-byte trailer:
//   bytes 16..13 from the end  offset of the payload from the file's start (LE 32-bit)
//   bytes 12..9                unused
//   bytes  8..1                the signature "TUVIKPRO"
#include "IO/Stream.h"

#include <cstdint>

constexpr int32_t kEmbeddedTrailerBytes = 16;

// Reads the trailer of a seekable stream of fileSize bytes and positions the
// stream at the payload, which must lie before the trailer. Raises
// CIOException when the file is too short, the signature is missing or the
// offset points outside the file. Answers the offset.
uint32_t SeekToEmbeddedPayload(Stream& file, int64_t fileSize);
