/*
 * Decodes record payloads once the caller has read the tag and length. Fixed-size values are built
 * from the stream's short, int and float reads, with vectors and colors made of consecutive
 * floats. Texts and blobs take the length from the record and collect their bytes in steps, and a
 * payload nobody wants is read and dropped the same way.
 */
#include "Core/TransM/RecordPayload.h"

#include "Common/Code/QVExceptionClass.h"
#include "IO/DataInputStream.h"
#include "IO/LittleEndian.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {
constexpr char16_t kRecordPayloadSource[] = u"Core\\TransM\\RecordPayload";
constexpr uint32_t kStepBytes = 64 * 1024;

// Appends `length` bytes read step by step.
void ReadBytes(InputStream& stream, uint32_t length, std::vector<uint8_t>& out)
{
    // A length of 150000 is read as 65536, 65536 and 18928 bytes. The buffer is enlarged by one
    // step at a time, so a false length fails in ReadFully before much memory is taken.
    uint32_t left = length;
    while (left > 0) {
        const uint32_t step = std::min(left, kStepBytes);
        const size_t at = out.size();
        out.resize(at + step);
        stream.ReadFully(out.data() + at, static_cast<int32_t>(step));
        left -= step;
    }
}
} // namespace

uint16_t ReadU16Payload(InputStream& stream)
{
    int16_t value = 0;
    stream.ReadShort(&value);
    return static_cast<uint16_t>(value);
}

uint32_t ReadUnsignedPayload(InputStream& stream)
{
    int32_t value = 0;
    stream.ReadInt(&value);
    return static_cast<uint32_t>(value);
}

float ReadFloatPayload(InputStream& stream)
{
    float value = 0;
    stream.ReadFloat(&value);
    return value;
}

Color ReadColorPayload(InputStream& stream)
{
    // Each float is read in its own statement because C++ leaves the evaluation order of function
    // arguments open; reads placed inside the constructor call could swap the channels.
    const float r = ReadFloatPayload(stream);
    const float g = ReadFloatPayload(stream);
    const float b = ReadFloatPayload(stream);
    const float a = ReadFloatPayload(stream);
    return Color(r, g, b, a);
}

Vector3 ReadVectorPayload(InputStream& stream)
{
    const float x = ReadFloatPayload(stream);
    const float y = ReadFloatPayload(stream);
    const float z = ReadFloatPayload(stream);
    return Vector3(x, y, z);
}

EulerRotation ReadRotationPayload(InputStream& stream)
{
    const Vector3 angles = ReadVectorPayload(stream);
    return EulerRotation(angles.X(), angles.Y(), angles.Z());
}

WideString ReadTextPayload(InputStream& stream, uint32_t length)
{
    std::vector<uint8_t> bytes;
    // An odd length is rounded down: 7 reads 6 bytes, and the seventh stays in the stream.
    ReadBytes(stream, length - length % 2, bytes);
    std::u16string text;
    for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
        const char16_t unit = LoadLittleEndian<uint16_t>(&bytes[at]);
        // The whole text was read before this test, so a NUL early in it shortens the result but
        // not the distance the stream moves.
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return WideString(std::u16string_view(text));
}

ByteBlock ReadBlobPayload(InputStream& stream, uint32_t length)
{
    // The lengths below are cast to int32_t, where anything larger would turn negative.
    if (length > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
        ThrowQVException(kRecordPayloadSource, __LINE__, E_OUTOFMEMORY);
    // Read in place when the stream shows the bytes are there; otherwise the
    // buffer grows only as they arrive.
    const int64_t remaining = RemainingBytes(stream);
    // A negative or too small remainder takes the stepwise path below. In this branch the buffer
    // is allocated once, without zeroing, and handed to the block without a copy.
    if (remaining >= 0 && length <= remaining) {
        auto bytes = std::make_unique_for_overwrite<uint8_t[]>(length);
        stream.ReadFully(bytes.get(), static_cast<int32_t>(length));
        return ByteBlock(std::move(bytes), static_cast<int32_t>(length), std::make_shared<DataInputStream>());
    }
    std::vector<uint8_t> bytes;
    ReadBytes(stream, length, bytes);
    return ByteBlock(bytes.data(), static_cast<int32_t>(bytes.size()), std::make_shared<DataInputStream>());
}

void SkipPayload(InputStream& stream, uint32_t length)
{
    uint8_t scratch[4096];
    uint32_t left = length;
    while (left > 0) {
        // Reads through the data instead of seeking, so streams that only go forward work too;
        // 10000 bytes take steps of 4096, 4096 and 1808.
        const uint32_t step = std::min<uint32_t>(left, sizeof scratch);
        stream.ReadFully(scratch, static_cast<int32_t>(step));
        left -= step;
    }
}
