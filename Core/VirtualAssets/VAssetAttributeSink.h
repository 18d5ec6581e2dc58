#pragma once
// Lets an asset follow the attribute changes of another asset: connected to
// the other's observer list, it is told each announced attribute.
class Publishable;
class SafeList;

#include <cstdint>

class VAssetAttributeSink {
public:
    VAssetAttributeSink() = default;
    VAssetAttributeSink(const VAssetAttributeSink&) = delete;
    VAssetAttributeSink& operator=(const VAssetAttributeSink&) = delete;
    virtual ~VAssetAttributeSink() { Disconnect(); }

    virtual void Connect(SafeList& list);
    virtual void OnSourceAttributeChanged(int32_t attributeId, Publishable* source) = 0;
    virtual bool IsConnected() const { return source_ != nullptr; }
    void Disconnect();

private:
    SafeList* source_ = nullptr;
};
