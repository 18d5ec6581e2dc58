#pragma once
// The second base of the components whose bulky data lives in a buffer of
// their own kind: a GUID and a counted handle on the buffer. A new holder
// makes a new empty buffer; assigning one holder to another shares the
// other's buffer, so copies of a component share one buffer.
#include "Common/Code/QVSharedPtr.h"
#include "Core/Utility/Guid.h"

template <typename Buffer>
class SharedBufferHolder {
public:
    SharedBufferHolder() : buffer_(new Buffer) {}
    SharedBufferHolder(const SharedBufferHolder& other) = default;
    SharedBufferHolder& operator=(const SharedBufferHolder& other) = default;
    virtual ~SharedBufferHolder() = default;

    Buffer* GetBuffer() const noexcept { return buffer_.Get(); }
    const QVSharedPtr<Buffer>& GetBufferHandle() const noexcept { return buffer_; }
    void SetBufferHandle(const QVSharedPtr<Buffer>& buffer) { buffer_ = buffer; }
    const Guid& GetHolderGuid() const noexcept { return guid_; }
    void SetHolderGuid(const Guid& guid) noexcept { guid_ = guid; }

private:
    Guid guid_;
    QVSharedPtr<Buffer> buffer_;
};
