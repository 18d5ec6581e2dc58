#pragma once
// What the page's host may ask a control about the loads that failed: each
// one's code, the error page's text for it, why it failed and its URL, so
// a host without a screen can say so in one line. A host-side interface:
// the page's scripts reach the control only through its dispatch interface.
#include "Platform/Com/BStr.h"
#include "Platform/Com/ComBase.h"
#include "Client/Control/TuvikClientIds.h"

struct IControlLoadFailures : IUnknown {
    // S_OK with the oldest failure not yet taken (the caller frees the
    // texts; the cause may be empty); S_FALSE, code 0 and no texts when
    // none is left.
    virtual HRESULT TakeLoadFailure(HRESULT* code, BSTR* text, BSTR* cause, BSTR* url) = 0;
};
