#pragma once
// The typed reader: 1-, 2-, 4- and 8-byte little-endian values read whole
// from a borrowed inner stream. It never seeks, even when the inner stream can.
#include "Common/Code/WideString.h"
#include "IO/Stream.h"

#include <memory>

class InputStream : public Stream {
public:
    InputStream() = default;
    explicit InputStream(Stream* inner) : inner_(inner) {}
    ~InputStream() override = default;

    int32_t Read(void* buffer, int32_t count) override;
    void Close() override;
    bool IsOpen() const override;

    virtual void SetInner(Stream* inner) { inner_ = inner; }
    virtual Stream* GetInner() const { return inner_; }
    virtual void SetName(const WideString& name) { name_ = name; }
    virtual void GetName(char16_t* buffer, const int32_t* size) const;
    virtual std::unique_ptr<InputStream> CreateEmpty() const;
    virtual std::unique_ptr<InputStream> Create(Stream* inner) const;

    virtual InputStream& ReadWideChar(char16_t* value);
    virtual InputStream& ReadByte(char* value);
    virtual InputStream& ReadUnsignedByte(unsigned char* value);
    virtual InputStream& ReadShort(int16_t* value);
    virtual InputStream& ReadInt(int32_t* value);
    virtual InputStream& ReadLong(int32_t* value);
    virtual InputStream& ReadFloat(float* value);
    virtual InputStream& ReadDouble(double* value);

    // Reads exactly count bytes, asking the inner stream until they are all
    // there; raises CIOException when the data ends first, saying where.
    virtual void ReadFully(void* buffer, int32_t count);
    // The bytes taken through ReadFully so far.
    int64_t GetBytesTaken() const { return taken_; }

protected:
    template <typename T>
    T ReadValue()
    {
        unsigned char bytes[sizeof(T)];
        ReadFully(bytes, sizeof(T));
        return LoadValue<T>(bytes);
    }

private:
    template <typename T>
    static T LoadValue(const unsigned char* bytes);

    Stream* inner_ = nullptr;
    WideString name_;
    int64_t taken_ = 0;
};

// Reads as many characters as the string is long (the caller sizes it first).
void ReadWideString(InputStream& reader, WideString& text);

// A four-byte count, size or offset: the stream's int read as unsigned.
inline uint32_t ReadU32(InputStream& input)
{
    int32_t value = 0;
    input.ReadInt(&value);
    return static_cast<uint32_t>(value);
}

// The bytes left in the stream (through any typed readers it wraps); -1
// when its source cannot tell.
int64_t RemainingBytes(InputStream& stream);
