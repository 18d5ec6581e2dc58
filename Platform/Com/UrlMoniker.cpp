/*
 * Wraps a URL's text in a reference-counted moniker that gives the text back as its display name.
 */
#include "Platform/Com/OleControl.h"

#include <new>

namespace {

class UrlMoniker final : public IMoniker {
public:
    explicit UrlMoniker(std::u16string_view url) : url_(url) {}

    HRESULT QueryInterface(const Guid& iid, void** object) override
    {
        return QueryInterfaceFrom(iid, object, {{&IID_IMoniker, static_cast<IMoniker*>(this)}});
    }
    uint32_t AddRef() override { return references_.Increment(); }
    uint32_t Release() override { return references_.ReleaseOwner(this); }
    HRESULT GetDisplayName(BSTR* name) override
    {
        if (!name)
            return E_POINTER;
        *name = url_.Copy();
        // A null copy counts as a failure only when there was text to copy; for an empty URL it is
        // passed on with S_OK.
        return *name || url_.IsEmpty() ? S_OK : E_OUTOFMEMORY;
    }

private:
    friend class ::ComRefCount;
    // Private, so that the object ends through Release and its counter, not by a direct delete or
    // on the stack.
    ~UrlMoniker() = default;

    ComRefCount references_;
    BStr url_;
};

}  // namespace

HRESULT CreateUrlMoniker(std::u16string_view url, IMoniker** moniker)
{
    if (!moniker)
        return E_POINTER;
    *moniker = nullptr;
    // Plain new throws here, and the one handler covers the object as well as the text copied in
    // its constructor.
    try {
        return HandOutNewObject(new UrlMoniker(url), IID_IMoniker, reinterpret_cast<void**>(moniker));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
