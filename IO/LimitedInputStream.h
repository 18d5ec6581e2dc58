#pragma once
// Reads through another stream within a byte budget, and never beyond it.
#include "IO/Stream.h"

class LimitedInputStream : public Stream {
public:
    explicit LimitedInputStream(Stream* inner) : inner_(inner) {}

    // Cuts the request at the bytes that remain; 0 once none remain.
    int32_t Read(void* buffer, int32_t count) override;
    void Close() override;
    // Whether any bytes remain.
    bool IsOpen() const override { return remaining_ != 0; }

    virtual void SetInner(Stream* inner) { inner_ = inner; }
    virtual Stream* GetInner() const { return inner_; }
    virtual void SetLimit(uint32_t limit) { remaining_ = limit; }
    virtual uint32_t GetLimit() const { return remaining_; }

private:
    Stream* inner_;
    uint32_t remaining_ = 0;
};
