#pragma once
// The base of a model that owns its counted reference to the committed
// geometry; copies of a model share one buffer. The buffer is made when
// first asked for: a model made to be a copy takes the original's at once,
// and one of its own would be thrown away unused.
#include "Common/Code/QVSharedPtr.h"
#include "Core/Component/ModelBuffer.h"

class ModelBufferHolder {
public:
    ModelBufferHolder() = default;
    ModelBufferHolder(const ModelBufferHolder&) = delete;
    ModelBufferHolder& operator=(const ModelBufferHolder&) = delete;
    virtual ~ModelBufferHolder() = default;

    CModelBuffer& GetModelBuffer() const
    {
        if (buffer_.IsEmpty())
            buffer_ = MakeOwnBuffer();
        return *buffer_;
    }

protected:
    // A new buffer of the holder's own, ready for use.
    virtual QVSharedPtr<CModelBuffer> MakeOwnBuffer() const = 0;
    bool HasBuffer() const noexcept { return !buffer_.IsEmpty(); }
    // Shares the other's buffer, made first when the other has none yet.
    void ShareBuffer(const ModelBufferHolder& other)
    {
        other.GetModelBuffer();
        buffer_ = other.buffer_;
    }
    // The two buffers exchange their contents, seen by every model sharing
    // either.
    void SwapBuffers(ModelBufferHolder& other)
    {
        GetModelBuffer();
        other.GetModelBuffer();
        buffer_.Swap(other.buffer_);
    }

private:
    mutable QVSharedPtr<CModelBuffer> buffer_;
};
