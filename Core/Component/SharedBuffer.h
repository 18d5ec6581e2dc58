#pragma once
// The base of the bulky data several components of one presentation share
// through the library by GUID. Every new buffer has a GUID of its own.
#include "Core/Utility/Guid.h"

#include <cstdint>

class CSharedBuffer {
public:
    enum BufferType : int32_t {
        kModel = 1,
        kBehavior = 2,
        kKeyCurve = 4,
        kImage = 16,
        kSoundData = 32,
        kVideo = 64,
        kMusicStream = 128,
    };

    explicit CSharedBuffer(int32_t bufferType);
    CSharedBuffer(const CSharedBuffer&) = delete;
    CSharedBuffer& operator=(const CSharedBuffer&) = delete;
    virtual ~CSharedBuffer() = default;

    // Not owned. A null owner is stored, then raises 0x800455F0.
    virtual void SetOwner(void* owner);
    virtual int32_t GetType() const { return bufferType_; }
    virtual void GetGuid(Guid& guid) const { guid = guid_; }
    virtual void SetGuid(const Guid& guid) { guid_ = guid; }
    // What the decoded data takes in memory, for the presentation's budget.
    virtual uint64_t GetDecodedBytes() const { return 0; }

    void* GetOwner() const noexcept { return owner_; }

private:
    int32_t bufferType_;
    void* owner_ = nullptr;
    Guid guid_;
};
