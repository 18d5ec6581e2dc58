/*
 * Sends typed values and raw bytes to the sink. A typed call goes through WriteValue, StoreValue
 * and WriteFully to Write, which needs a sink; Flush and Close do nothing without one.
 */
#include "IO/OutputStream.h"

#include "IO/IOError.h"
#include "IO/LittleEndian.h"
#include "IO/StreamName.h"

// Defined here and not in the header, so WriteValue can take new types only where this definition
// is visible.
template <typename T>
void OutputStream::StoreValue(T value, unsigned char* bytes)
{
    // One byte has no order, and StoreLittleEndian does not compile for a size of 1.
    if constexpr (sizeof(T) == 1)
        bytes[0] = static_cast<unsigned char>(value);
    else
        StoreLittleEndian(value, bytes);
}

int32_t OutputStream::Write(const void* data, int32_t count)
{
    if (!sink_)
        ThrowIOException();
    return sink_->Write(data, count);
}

void OutputStream::Flush()
{
    if (sink_)
        sink_->Flush();
}

void OutputStream::Close()
{
    if (sink_)
        sink_->Close();
}

bool OutputStream::IsOpen() const
{
    return sink_ && sink_->IsOpen();
}

void OutputStream::GetName(char16_t* buffer, const int32_t* size) const
{
    CopyStreamName(name_, buffer, size);
}

std::unique_ptr<OutputStream> OutputStream::CreateEmpty() const
{
    // The new writer takes over neither this one's sink nor its name.
    return std::make_unique<OutputStream>();
}

std::unique_ptr<OutputStream> OutputStream::Create(OutputSink* sink) const
{
    return std::make_unique<OutputStream>(sink);
}

// Returning the writer allows chaining: WriteShort(1).WriteInt(2) emits 01 00 02 00 00 00.
OutputStream& OutputStream::WriteWideChar(char16_t value) { WriteValue(value); return *this; }
OutputStream& OutputStream::WriteByte(char value) { WriteValue(value); return *this; }
OutputStream& OutputStream::WriteUnsignedByte(unsigned char value) { WriteValue(value); return *this; }
OutputStream& OutputStream::WriteShort(int16_t value) { WriteValue(value); return *this; }
OutputStream& OutputStream::WriteInt(int32_t value) { WriteValue(value); return *this; }
// Four bytes, the same as WriteInt.
OutputStream& OutputStream::WriteLong(int32_t value) { WriteValue(value); return *this; }
OutputStream& OutputStream::WriteFloat(float value) { WriteValue(value); return *this; }
OutputStream& OutputStream::WriteDouble(double value) { WriteValue(value); return *this; }

void OutputStream::WriteFully(const void* data, int32_t count)
{
    if (count < 0 || (count > 0 && !data))
        ThrowIOException();
    // An empty write succeeds even without a sink, because Write is not reached.
    if (count == 0)
        return;
    // A short write is not retried, and the bytes the sink did take stay there.
    if (Write(data, count) < count)
        ThrowIOException();
}

void WriteWideStringChars(OutputStream& writer, const WideString& text)
{
    const char16_t* characters = text.GetText();
    // Two bytes per UTF-16 unit: "Hi" becomes 48 00 69 00.
    for (int32_t i = 0; i < text.GetLength(); ++i)
        writer.WriteWideChar(characters[i]);
}
