#pragma once
// The engine's factories as interpreters reach them, by service kind.
#include "Common/Code/HResult.h"

#include <cstdint>

class AdapterFactory;

enum ServiceKind : int32_t {
    kServiceValueFactory = 1,
    kServicePublishableFactory = 2,
    kServiceComponentFactory = 4,
    kServiceAdapterFactory = 5,
};

class ServiceProvider {
public:
    // Clears the result, then sets it to the service; unknown kinds leave
    // it null.
    virtual HRESULT GetService(int32_t kind, void** result);
    // Only the adapter factory (kind 5) is kept; other kinds are ignored.
    virtual HRESULT SetService(int32_t kind, void* object);
    virtual ~ServiceProvider() = default;

private:
    AdapterFactory* adapterFactory_ = nullptr;
};
