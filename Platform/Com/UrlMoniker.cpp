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
    uint32_t Release() override
    {
        const uint32_t left = references_.Decrement();
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT GetDisplayName(BSTR* name) override
    {
        if (!name)
            return E_POINTER;
        *name = url_.Copy();
        return *name || url_.IsEmpty() ? S_OK : E_OUTOFMEMORY;
    }

private:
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
    try {
        auto* created = new UrlMoniker(url);
        created->AddRef();
        *moniker = created;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
