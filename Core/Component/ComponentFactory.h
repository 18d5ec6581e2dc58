#pragma once
// The one maker of components: every component, whether read, cloned or
// made by a script, is constructed here by type code and initialised with
// its player and presentation ids. The types register their creators.
#include "Common/Code/HResult.h"
#include "Common/Code/WideString.h"

#include <cstdint>

class CAsset;
class CModel;
class CComponentAdapter;

class CComponentFactory {
public:
    static CComponentFactory& Instance();

    // 0 with the new component in `out`, E_OUTOFMEMORY with null when it
    // cannot be allocated. A code that is no component type, or whose type
    // has no creator, raises 0x800455F0.
    virtual HRESULT Create(int32_t playerId, int32_t presentationId, uint32_t typeCode, CAsset** out);
    // A primitive model of the kind (1 plane, 2 sphere, 3 cone, 4 cylinder,
    // 5 box), initialised and built from the two parameters; any other kind
    // raises 0x800455F0.
    virtual HRESULT CreatePrimitiveModel(int32_t playerId, int32_t presentationId, CModel** out, int32_t kind,
                                         int32_t first, int32_t second);
    // A new component with the asset at the URL read into it (nothing read
    // for an empty URL). A null out raises 0x800455F0; any later failure
    // answers 0x800455F0 and leaves out null.
    virtual HRESULT CreateFromUrl(int32_t playerId, int32_t presentationId, uint32_t typeCode, const WideString& url,
                                  CAsset** out);
    // Writes the component to the URL with the interpreter of its file
    // extension; the first two arguments are not used. A null component
    // raises 0x800455F0; any later failure answers 0x800455F0. Only a host
    // calls this: nothing a presentation carries reaches it, so a
    // presentation can never make the engine write a file.
    virtual HRESULT WriteToUrl(int32_t unused1, int32_t unused2, const WideString& url, CAsset* component);
    // Always 0x800455F0; makes nothing.
    virtual HRESULT CreateUnsupported(int32_t playerId, int32_t presentationId, CAsset** out);

    // A new adapter of the component's type around it, in `out` (the caller
    // owns it); a type without an adapter class leaves `out` untouched. A
    // null component raises 0x800455F0.
    virtual HRESULT CreateAdapter(CAsset* component, CComponentAdapter** out);

    // Whether a component of the code is ever made (TextMap is not).
    static bool IsComponentType(uint32_t typeCode) noexcept;

protected:
    CComponentFactory() = default;
    ~CComponentFactory() = default;
};
