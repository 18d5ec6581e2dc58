#pragma once
// The growable memory writer. Its size is both the count of bytes written and
// the write position; where the bytes live is up to the derived classes.
#include "IO/OutputSink.h"
#include "IO/Seekable.h"

class MemoryOutputStream : public OutputSink, public Seekable {
public:
    int32_t Write(const void* data, int32_t count) override;
    void Flush() override {}
    void Close() override {}
    // A memory writer can always take more bytes.
    bool IsOpen() const override { return true; }
    // Moves the write position within 0 .. capacity; always 0.
    int32_t Seek(int32_t origin, int32_t offset) override;
    int32_t Tell() override;

    // Grows to twice what is needed when the bytes do not fit.
    virtual void WriteBytes(const void* data, int32_t count, int32_t* written);
    virtual void Adopt(unsigned char* data, uint32_t capacity) = 0;
    virtual void GetBuffer(const unsigned char** data, uint32_t* size);
    virtual void DetachBuffer(unsigned char** data, uint32_t* size) = 0;
    virtual void Grow(uint32_t capacity) = 0;

protected:
    MemoryOutputStream() = default;
    virtual void Sync() {}
    void SetStorage(unsigned char* data, uint32_t capacity) noexcept;
    void SetSize(uint32_t size) noexcept { size_ = size; }
    uint32_t GetWrittenSize() const noexcept { return size_; }

private:
    unsigned char* data_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t size_ = 0;
};
