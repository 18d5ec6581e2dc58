/*
 * Turns the bytes of a borrowed stream into typed values. The typed reads here go through
 * ReadValue to ReadFully, which calls Read until the value is complete, and LoadValue then
 * assembles it. ReadFully alone advances taken_; bytes taken by a direct Read are not counted, so
 * the position in its error text covers typed and full reads only.
 */
#include "IO/InputStream.h"

#include "IO/IOError.h"
#include "IO/LittleEndian.h"
#include "IO/StreamName.h"

#include <string>
#include <vector>

// A single byte has no byte order, so one-byte types skip LoadLittleEndian, which is not even
// instantiated for them.
template <typename T>
T InputStream::LoadValue(const unsigned char* bytes)
{
    if constexpr (sizeof(T) == 1)
        return static_cast<T>(bytes[0]);
    else
        return LoadLittleEndian<T>(bytes);
}

int32_t InputStream::Read(void* buffer, int32_t count)
{
    if (!inner_)
        ThrowIOException();
    return inner_->Read(buffer, count);
}

void InputStream::Close()
{
    // Closing without an inner stream does nothing, whereas Read raises.
    if (inner_)
        inner_->Close();
}

bool InputStream::IsOpen() const
{
    return inner_ && inner_->IsOpen();
}

void InputStream::GetName(char16_t* buffer, const int32_t* size) const
{
    CopyStreamName(name_, buffer, size);
}

std::unique_ptr<InputStream> InputStream::CreateEmpty() const
{
    return std::make_unique<InputStream>();
}

std::unique_ptr<InputStream> InputStream::Create(Stream* inner) const
{
    return std::make_unique<InputStream>(inner);
}

InputStream& InputStream::ReadWideChar(char16_t* value) { *value = ReadValue<char16_t>(); return *this; }
InputStream& InputStream::ReadByte(char* value) { *value = ReadValue<char>(); return *this; }
InputStream& InputStream::ReadUnsignedByte(unsigned char* value) { *value = ReadValue<unsigned char>(); return *this; }
InputStream& InputStream::ReadShort(int16_t* value) { *value = ReadValue<int16_t>(); return *this; }
InputStream& InputStream::ReadInt(int32_t* value) { *value = ReadValue<int32_t>(); return *this; }
// Four bytes, as in ReadInt, whatever the size of long on the platform.
InputStream& InputStream::ReadLong(int32_t* value) { *value = ReadValue<int32_t>(); return *this; }
InputStream& InputStream::ReadFloat(float* value) { *value = ReadValue<float>(); return *this; }
InputStream& InputStream::ReadDouble(double* value) { *value = ReadValue<double>(); return *this; }

void InputStream::ReadFully(void* buffer, int32_t count)
{
    // A null buffer is accepted for a count of 0, which reads nothing and succeeds.
    if (count < 0 || (count > 0 && !buffer))
        ThrowIOException();
    auto* bytes = static_cast<unsigned char*>(buffer);
    int32_t total = 0;
    while (total < count) {
        const int32_t read = Read(bytes + total, count - total);
        // A source that claims more than was asked for is as broken as one that failed.
        if (read > count - total)
            ThrowIOException();
        // Zero and negative answers both end the loop, so a source that reports failure by a
        // negative count shows up as data cut short.
        if (read <= 0)
            break;
        // total serves this request, taken_ the reader's whole life, and partial bytes count in
        // both.
        total += read;
        taken_ += read;
    }
    // After one 4-byte value, a second that gets only 2 bytes is reported as ending at byte 6.
    // "Empty" is said only when this reader has never taken a byte.
    if (total != count)
        ThrowIOException(taken_ == 0 ? WideString(u"it is empty")
                                     : WideString(u"cut short: the data ends at byte ") + WideString(std::to_string(taken_).c_str()));
}

void ReadWideString(InputStream& reader, WideString& text)
{
    const int32_t length = text.GetLength();
    // Characters are gathered here first, so a read that fails midway leaves the text unchanged.
    std::vector<char16_t> characters(static_cast<size_t>(length));
    for (auto& character : characters)
        reader.ReadWideChar(&character);
    text.Assign(characters.data(), length);
}

int64_t RemainingBytes(InputStream& stream)
{
    // A typed reader reads straight through to its inner stream, so the
    // position that counts is the innermost one's.
    Stream* inner = stream.GetInner();
    while (auto* typed = dynamic_cast<InputStream*>(inner))
        inner = typed->GetInner();
    if (!inner)
        return -1;
    const int32_t position = inner->Tell();
    // The size is found by going to the end and asking for the position: from 10, with the end at
    // 25, the answer is 15.
    if (position < 0 || inner->Seek(kSeekFromEnd, 0) != 0)
        return -1;
    const int32_t end = inner->Tell();
    // Goes back before the result is judged, so the reader continues where it was even when the
    // answer is -1.
    inner->Seek(kSeekFromStart, position);
    return end < position ? -1 : static_cast<int64_t>(end) - position;
}
