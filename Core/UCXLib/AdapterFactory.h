#pragma once
// Makes new components together with their adapters for interpreters that
// build components of their own (a model's materials, for instance). The
// caller owns the adapter; the component belongs to whoever it is given to.
#include "Common/Code/WideString.h"

#include <cstdint>

class CComponentAdapter;

class AdapterFactory {
public:
    // Null for a type without an adapter (video, text map).
    CComponentAdapter* CreateAdapter(int32_t playerId, int32_t presentationId, uint32_t typeCode);
    // A component read from the URL, in its adapter; null when none results.
    CComponentAdapter* CreateAdapterFromUrl(int32_t playerId, int32_t presentationId, uint32_t typeCode,
                                            const WideString& url);
};
