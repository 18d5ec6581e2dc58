#pragma once
// The records every QV chunk file shares: the framing (u16 tag, u32 payload
// length, payload, little-endian), the four header records and the end tags.
#include "Common/Code/WideString.h"

#include <cstdint>

constexpr uint16_t kChunkSignature = 2000;
constexpr uint16_t kChunkFlags = 2001;
constexpr uint16_t kChunkFileType = 2002;
constexpr uint16_t kChunkRevision = 2003;
constexpr uint16_t kChunkEndOfFile = 3999;
constexpr uint16_t kChunkEndOfTrack = 4199;
constexpr uint16_t kChunkEndOfScript = 7999;
constexpr uint16_t kChunkEndOfPrimitive = 10199;
constexpr uint16_t kChunkEndOfMesh = 10299;

// Flag bit: the revision record holds a u32 rather than a float.
constexpr uint32_t kChunkFlagIntegerRevision = 0x2;
constexpr uint32_t kChunkHeaderBytes = 6;

// File type codes, equal to the shared-buffer type codes.
constexpr uint32_t kChunkFileModel = 1;
constexpr uint32_t kChunkFileBehavior = 2;
constexpr uint32_t kChunkFileAnimationTrack = 4;
constexpr uint32_t kChunkFileImage = 16;
constexpr uint32_t kChunkFileSound = 32;

// Largest payload a record of each kind may announce. Lengths come from the
// file: a reader checks them against these and against the bytes left
// before it allocates anything.
constexpr uint32_t kChunkCapValue = 4;
constexpr uint32_t kChunkCapSignature = 64;
constexpr uint32_t kChunkCapText = 1u << 20;
constexpr uint32_t kChunkCapData = 64u << 20;

// The signature of every chunk file, compared exactly.
const WideString& ChunkFileSignature();

struct ChunkHeader {
    uint16_t tag = 0;
    uint32_t length = 0;
};

struct ValueChunk {
    uint16_t tag = 0;
    uint32_t length = kChunkCapValue;
    uint32_t value = 0;
};

struct SignatureChunk {
    uint16_t tag = kChunkSignature;
    uint32_t length = 2 * 5;
    WideString text = ChunkFileSignature();
};

struct ChunkFileHeader {
    SignatureChunk signature;
    ValueChunk flags{kChunkFlags, kChunkCapValue, 0};
    ValueChunk fileType{kChunkFileType, kChunkCapValue, 0};
    ValueChunk revision{kChunkRevision, kChunkCapValue, 0};
};
