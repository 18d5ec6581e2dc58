#pragma once
// The base of a model that owns its counted reference to the committed
// geometry; copies of a model share one buffer.
#include "Common/Code/QVSharedPtr.h"
#include "Core/Component/ModelBuffer.h"

class ModelBufferHolder {
public:
    ModelBufferHolder() : buffer_(new CModelBuffer) {}
    ModelBufferHolder(const ModelBufferHolder&) = delete;
    ModelBufferHolder& operator=(const ModelBufferHolder&) = delete;
    virtual ~ModelBufferHolder() = default;

    CModelBuffer& GetModelBuffer() const { return *buffer_; }

protected:
    QVSharedPtr<CModelBuffer> buffer_;
};
