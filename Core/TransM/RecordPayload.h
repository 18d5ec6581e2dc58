#pragma once
// Reads the payloads of the presentation file's value records. Variable-size
// payloads are read in bounded steps, so memory grows only with the bytes
// that really arrive, never with what a length field claims.
#include "Common/Code/WideString.h"
#include "Core/Utility/ByteBlock.h"
#include "Core/Utility/Color.h"
#include "Core/Utility/EulerRotation.h"
#include "Core/Utility/Vector3.h"

#include <cstdint>

class InputStream;

uint16_t ReadU16Payload(InputStream& stream);
uint32_t ReadUnsignedPayload(InputStream& stream);
float ReadFloatPayload(InputStream& stream);
Color ReadColorPayload(InputStream& stream);
Vector3 ReadVectorPayload(InputStream& stream);
EulerRotation ReadRotationPayload(InputStream& stream);
// length / 2 UTF-16LE units; the text ends at the first NUL unit.
WideString ReadTextPayload(InputStream& stream, uint32_t length);
// The bytes, with a data reader prototype for readers over them.
ByteBlock ReadBlobPayload(InputStream& stream, uint32_t length);
void SkipPayload(InputStream& stream, uint32_t length);
