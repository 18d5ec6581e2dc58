#pragma once
// What the page's host may ask a control about the mistakes its
// presentations made (a track aimed at nothing, nothing staged, a media
// stream that fails), so a host can tell the author without the log. A
// host-side interface: the page's scripts never see these.
#include "Platform/Com/BStr.h"
#include "Platform/Com/ComBase.h"
#include "Client/Control/TuvikClientIds.h"

struct IControlAuthorNotices : IUnknown {
    // S_OK with the oldest notice not yet taken, one line (the caller frees
    // it); S_FALSE and no text when none is left.
    virtual HRESULT TakeAuthorNotice(BSTR* text) = 0;
};
