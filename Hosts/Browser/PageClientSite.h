#pragma once
// A page's client site for its embedded control: it names the page's URL
// through its moniker and turns the control's script output, navigation,
// beep, script errors and the start of the preferences into one line each
// ("output: TEXT", "navigate: URL FLAGS TARGET", "beep", "script error:
// FILE(LINE): MESSAGE", "preferences: started PROGRAM"), which the page
// says its own way.
#include "Platform/Com/OleControl.h"
#include "Client/Control/ITuvikPageSite.h"

#include <string>

class PageClientSite : public IOleClientSite, public ITuvikPageSite {
public:
    HRESULT QueryInterface(const Guid& iid, void** object) override;
    uint32_t AddRef() override { return references_.Increment(); }
    uint32_t Release() override;

    HRESULT GetMoniker(uint32_t assign, uint32_t which, IMoniker** moniker) override;
    HRESULT ShowObject() override { return S_OK; }

    HRESULT Output(BSTR text) override;
    HRESULT Navigate(BSTR url, int32_t flags, BSTR target, BSTR postData, BSTR headers) override;
    HRESULT Beep() override;
    HRESULT ScriptError(BSTR file, int32_t line, BSTR message) override;
    HRESULT PreferencesStarted(BSTR program) override;

protected:
    explicit PageClientSite(std::u16string pageUrl) : pageUrl_(std::move(pageUrl)) {}
    virtual ~PageClientSite() = default;
    // Called from the control's threads.
    virtual void Say(std::string line) = 0;

private:
    ComRefCount references_;
    const std::u16string pageUrl_;
};
