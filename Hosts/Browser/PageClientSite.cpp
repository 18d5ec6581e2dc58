#include "Hosts/Browser/PageClientSite.h"

namespace {
std::string Utf8Text(BSTR text)
{
    return BStr(BStrView(text)).ToUtf8();
}
} // namespace

HRESULT PageClientSite::QueryInterface(const Guid& iid, void** object)
{
    return QueryInterfaceFrom(iid, object,
                              {{&IID_IOleClientSite, static_cast<IOleClientSite*>(this)},
                               {&IID_ITuvikPageSite, static_cast<ITuvikPageSite*>(this)}});
}

uint32_t PageClientSite::Release()
{
    const uint32_t left = references_.Decrement();
    if (left == 0)
        delete this;
    return left;
}

HRESULT PageClientSite::GetMoniker(uint32_t, uint32_t which, IMoniker** moniker)
{
    if (!moniker)
        return E_POINTER;
    *moniker = nullptr;
    if (which != OLEWHICHMK_CONTAINER || pageUrl_.empty())
        return E_FAIL;
    return CreateUrlMoniker(pageUrl_, moniker);
}

HRESULT PageClientSite::Output(BSTR text)
{
    Say("output: " + Utf8Text(text));
    return S_OK;
}

HRESULT PageClientSite::Navigate(BSTR url, int32_t flags, BSTR target, BSTR, BSTR)
{
    // The page has no browser to go anywhere: it only says where.
    Say("navigate: " + Utf8Text(url) + " " + std::to_string(flags) + " " + Utf8Text(target));
    return S_OK;
}

HRESULT PageClientSite::Beep()
{
    Say("beep");
    return S_OK;
}

HRESULT PageClientSite::ScriptError(BSTR file, int32_t line, BSTR message)
{
    // An error of no line (a world found over its memory between runs) says
    // no "(0)"; one of no file neither names one.
    const std::string where = Utf8Text(file);
    const std::string place = line > 0 ? where + "(" + std::to_string(line) + ")" : where;
    Say("script error: " + (place.empty() ? "" : place + ": ") + Utf8Text(message));
    return S_OK;
}

HRESULT PageClientSite::PreferencesStarted(BSTR program)
{
    Say("preferences: started " + Utf8Text(program));
    return S_OK;
}
