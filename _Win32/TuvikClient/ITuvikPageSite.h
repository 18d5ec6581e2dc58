#pragma once
// What a page's client site may also answer: the user's dialogs, its
// browser's navigation and the script output, for the control's player.
// The control calls it from the player's thread as well as the UI thread.
#include "Platform/Com/BStr.h"
#include "Platform/Com/ComBase.h"
#include "_Win32/TuvikClient/TuvikClientIds.h"

struct ITuvikPageSite : IUnknown {
    virtual HRESULT Output(BSTR text) = 0;
    virtual HRESULT Alert(BSTR title, BSTR text) = 0;
    // *ok: non-zero for OK.
    virtual HRESULT Confirm(BSTR title, BSTR text, int32_t* ok) = 0;
    // S_OK with *answer (the caller frees it) for OK; S_FALSE for Cancel.
    virtual HRESULT Prompt(BSTR text, BSTR defaultText, BSTR* answer) = 0;
    // *retry: non-zero for Retry, 0 for Cancel.
    virtual HRESULT ScriptErrorBox(BSTR title, BSTR text, int32_t* retry) = 0;
    // S_OK when the page's browser opens the URL.
    virtual HRESULT Navigate(BSTR url, int32_t flags, BSTR target, BSTR postData, BSTR headers) = 0;
    virtual HRESULT Beep() = 0;
};
