#pragma once
// The flat face through which an interpreter fills a component from an
// embedded asset file or reads it back for writing. An adapter wraps a
// component it does not own: destroying the adapter leaves the component.
#include "Common/Code/WideString.h"

#include <cstdint>

class CAsset;

class CComponentAdapter {
public:
    explicit CComponentAdapter(CAsset* component) : component_(component) {}
    CComponentAdapter(const CComponentAdapter&) = delete;
    CComponentAdapter& operator=(const CComponentAdapter&) = delete;
    virtual ~CComponentAdapter() = default;

    virtual WideString GetName() const;
    virtual void SetName(const char16_t* name);
    virtual void CopyFrom(const CComponentAdapter& other);
    // A copy of the component in a new adapter of its type; the caller owns
    // the adapter and decides who holds the copy.
    virtual CComponentAdapter* Clone(bool deep);
    virtual void AddChild(CComponentAdapter& child);
    virtual void RemoveChild(CComponentAdapter& child);
    virtual int32_t GetPresentationId() const;
    virtual int32_t GetPlayerId() const;

    CAsset* GetComponent() const noexcept { return component_; }

private:
    CAsset* component_;
};
