#pragma once
// What a page may ask a control that failed: the code of its fatal error and
// the text its error page shows, so a page without a screen can say why.
#include "Platform/Com/BStr.h"
#include "Platform/Com/ComBase.h"
#include "Client/Control/TuvikClientIds.h"

struct IControlFatalError : IUnknown {
    // S_OK with the code and the page's text (the caller frees it) once a
    // fatal error is set; S_FALSE, code 0 and no text before.
    virtual HRESULT GetFatalError(HRESULT* code, BSTR* text) = 0;
};
