#pragma once
// A receiver of an object's events through its connection point: an
// IDispatch without type information whose Invoke the receiver writes.
#include "Platform/Com/ComBase.h"
#include "Platform/Com/Dispatch.h"

class EventSink : public IDispatch {
public:
    HRESULT QueryInterface(const Guid& iid, void** object) override;
    uint32_t AddRef() override { return references_.Increment(); }
    uint32_t Release() override;
    HRESULT GetTypeInfoCount(uint32_t* count) override;
    HRESULT GetTypeInfo(uint32_t, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(const Guid&, const char16_t* const*, uint32_t, LCID, DISPID*) override { return E_NOTIMPL; }

protected:
    EventSink() = default;
    virtual ~EventSink() = default;

private:
    ComRefCount references_;
};
