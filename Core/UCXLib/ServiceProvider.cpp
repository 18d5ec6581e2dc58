/*
 * Hands out the engine's factories as untyped pointers. The caller must cast the result to the
 * factory class that belongs to the kind it asked for.
 */
#include "Core/UCXLib/ServiceProvider.h"

#include "Core/Component/ComponentFactory.h"
#include "Core/Component/ValueFactory.h"
#include "Core/Utility/PublishableFactory.h"

HRESULT ServiceProvider::GetService(int32_t kind, void** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    switch (kind) {
    case kServiceValueFactory:
        *result = &CValueFactory::Instance();
        break;
    case kServicePublishableFactory:
        *result = &PublishableFactory::Instance();
        break;
    case kServiceComponentFactory:
        *result = &CComponentFactory::Instance();
        break;
    // Null until SetService has supplied one; the other factories are process-wide singletons.
    case kServiceAdapterFactory:
        *result = adapterFactory_;
        break;
    default:
        break;
    }
    // An unknown kind also answers success, so callers must test the pointer.
    return S_OK;
}

HRESULT ServiceProvider::SetService(int32_t kind, void* object)
{
    if (kind == kServiceAdapterFactory)
        adapterFactory_ = static_cast<AdapterFactory*>(object);
    return S_OK;
}
