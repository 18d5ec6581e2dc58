/*
 * Turns numbers and characters into bytes for a sink. The typed calls share one path: WriteValue
 * lays the value out in a local array and WriteFully hands it on in a single Write. The class is
 * itself an OutputSink, so one writer can serve as the sink of another. A sink must be set, by
 * constructor or SetSink, before bytes are written.
 */
#pragma once
// The typed writer: 1-, 2-, 4- and 8-byte little-endian values written whole
// to a borrowed sink.
#include "Common/Code/WideString.h"
#include "IO/OutputSink.h"

#include <memory>

class OutputStream : public OutputSink {
public:
    OutputStream() = default;
    explicit OutputStream(OutputSink* sink) : sink_(sink) {}
    // Neither flushes nor closes the sink; the caller does that while the sink still exists.
    ~OutputStream() override = default;

    int32_t Write(const void* data, int32_t count) override;
    void Flush() override;
    void Close() override;
    bool IsOpen() const override;

    // The previous sink is left as it is, without a flush or close.
    virtual void SetSink(OutputSink* sink) { sink_ = sink; }
    virtual OutputSink* GetSink() const { return sink_; }
    virtual void SetName(const WideString& name) { name_ = name; }
    virtual void GetName(char16_t* buffer, const int32_t* size) const;
    virtual std::unique_ptr<OutputStream> CreateEmpty() const;
    virtual std::unique_ptr<OutputStream> Create(OutputSink* sink) const;

    virtual OutputStream& WriteWideChar(char16_t value);
    virtual OutputStream& WriteByte(char value);
    virtual OutputStream& WriteUnsignedByte(unsigned char value);
    virtual OutputStream& WriteShort(int16_t value);
    virtual OutputStream& WriteInt(int32_t value);
    virtual OutputStream& WriteLong(int32_t value);
    virtual OutputStream& WriteFloat(float value);
    virtual OutputStream& WriteDouble(double value);

    // Raises CIOException when the sink takes fewer than count bytes.
    virtual void WriteFully(const void* data, int32_t count);

protected:
    // Raises through WriteFully when the value does not go out whole.
    template <typename T>
    void WriteValue(T value)
    {
        unsigned char bytes[sizeof(T)];
        StoreValue(value, bytes);
        WriteFully(bytes, sizeof(T));
    }

private:
    template <typename T>
    static void StoreValue(T value, unsigned char* bytes);

    // Not owned, so it must outlive its last use here.
    OutputSink* sink_ = nullptr;
    WideString name_;
};

// Writes each character of the string; no length and no terminator.
void WriteWideStringChars(OutputStream& writer, const WideString& text);
