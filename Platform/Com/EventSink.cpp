/*
 * Implements identity, lifetime and the "no type information" answer of an event receiver; the
 * last Release deletes the object, so it must come from new.
 */
#include "Platform/Com/EventSink.h"

HRESULT EventSink::QueryInterface(const Guid& iid, void** object)
{
    return QueryInterfaceFrom(iid, object, {{&IID_IDispatch, static_cast<IDispatch*>(this)}});
}

uint32_t EventSink::Release()
{
    const uint32_t left = references_.Decrement();
    if (left == 0)
        delete this;
    return left;
}

HRESULT EventSink::GetTypeInfoCount(uint32_t* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}
