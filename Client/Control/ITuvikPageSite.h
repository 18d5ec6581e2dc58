#pragma once
// What a page's client site may also do for the control's player: its
// browser's navigation, the script output and the script errors, and
// hearing that the preferences were started.
// The control calls it from the player's thread as well as the UI thread.
#include "Platform/Com/BStr.h"
#include "Platform/Com/ComBase.h"
#include "Client/Control/TuvikClientIds.h"

struct ITuvikPageSite : IUnknown {
    virtual HRESULT Output(BSTR text) = 0;
    // S_OK when the page's browser opens the URL.
    virtual HRESULT Navigate(BSTR url, int32_t flags, BSTR target, BSTR postData, BSTR headers) = 0;
    virtual HRESULT Beep() = 0;
    virtual HRESULT ScriptError(BSTR file, int32_t line, BSTR message) = 0;
    virtual HRESULT PreferencesStarted(BSTR program) = 0;
};
