#pragma once
// The memory reader: reads bytes that are already in memory, which it never
// owns. How the bytes are attached is up to the derived classes.
#include "IO/Stream.h"

class BufferedStream : public Stream {
public:
    // Moves within 0 .. size; always 0.
    int32_t Seek(int32_t origin, int32_t offset) override;
    int32_t Tell() override;
    int32_t Read(void* buffer, int32_t count) override;
    void Close() override {}
    bool IsOpen() const override { return true; }

    // Copies what is there up to count bytes; raises CIOException when the
    // position lies beyond the size.
    virtual void ReadBytes(void* buffer, int32_t count, int32_t* read);
    virtual uint32_t GetSize();
    virtual void SetBuffer(const void* data, uint32_t size) = 0;
    virtual void DetachBuffer(const unsigned char** data, uint32_t* size) = 0;

protected:
    BufferedStream() = default;
    // Brings data and size up to date with whatever holds the bytes.
    virtual void Sync() {}
    void SetView(const unsigned char* data, uint32_t size) noexcept;
    const unsigned char* GetViewData() const noexcept { return data_; }
    void SetPosition(uint32_t position) noexcept { position_ = position; }

private:
    const unsigned char* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t position_ = 0;
};
