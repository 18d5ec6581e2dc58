#pragma once
// The embedding interfaces between a page (the container) and a control:
// the client site the control is given, the page's URL as the display name
// of its moniker, in-place activation into a window of the page, the object
// site, and the control's side of these. Narrowed to what the control and
// the page use.
#include "Core/Utility/Rect.h"
#include "Platform/Com/BStr.h"
#include "Platform/Com/ComBase.h"
#include "Platform/Com/PropertyBag.h"

#include <cstdint>

// A native window of the windowing system (the page's or the control's).
using OleWindowHandle = void*;

struct IMoniker : IUnknown {
    // The name the moniker stands for (a URL); the caller frees it.
    virtual HRESULT GetDisplayName(BSTR* name) = 0;
};

// What GetMoniker is asked for.
constexpr uint32_t OLEGETMONIKER_ONLYIFTHERE = 1;
constexpr uint32_t OLEGETMONIKER_FORCEASSIGN = 2;
constexpr uint32_t OLEGETMONIKER_UNASSIGN = 3;
constexpr uint32_t OLEGETMONIKER_TEMPFORUSER = 4;
constexpr uint32_t OLEWHICHMK_CONTAINER = 1;
constexpr uint32_t OLEWHICHMK_OBJREL = 2;
constexpr uint32_t OLEWHICHMK_OBJFULL = 3;

struct IOleClientSite : IUnknown {
    // OLEWHICHMK_CONTAINER: the page's moniker (its URL).
    virtual HRESULT GetMoniker(uint32_t assign, uint32_t which, IMoniker** moniker) = 0;
    virtual HRESULT ShowObject() = 0;
};

struct IOleWindow : IUnknown {
    virtual HRESULT GetWindow(OleWindowHandle* window) = 0;
};

struct IOleInPlaceSite : IOleWindow {
    // S_OK when the page lets the control activate in place.
    virtual HRESULT CanInPlaceActivate() = 0;
    virtual HRESULT OnInPlaceActivate() = 0;
    // The control's place in the page's window and the visible part of it.
    virtual HRESULT GetWindowContext(Rect* position, Rect* clip) = 0;
    virtual HRESULT OnPosRectChange(const Rect* position) = 0;
    virtual HRESULT OnInPlaceDeactivate() = 0;
};

// Verbs of DoVerb.
constexpr int32_t OLEIVERB_PRIMARY = 0;
constexpr int32_t OLEIVERB_SHOW = -1;
constexpr int32_t OLEIVERB_UIACTIVATE = -4;
constexpr int32_t OLEIVERB_INPLACEACTIVATE = -5;

// Options of Close.
constexpr uint32_t OLECLOSE_SAVEIFDIRTY = 0;
constexpr uint32_t OLECLOSE_NOSAVE = 1;

struct IOleObject : IUnknown {
    // A null site closes the control.
    virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
    virtual HRESULT GetClientSite(IOleClientSite** site) = 0;
    virtual HRESULT Close(uint32_t saveOption) = 0;
    // In-place activation (OLEIVERB_INPLACEACTIVATE, _SHOW, _PRIMARY): the
    // control makes its window as a child of parent at position.
    virtual HRESULT DoVerb(int32_t verb, IOleClientSite* site, OleWindowHandle parent, const Rect* position) = 0;
    virtual HRESULT GetUserClassID(Guid* clsid) = 0;
};

struct IOleInPlaceObject : IOleWindow {
    virtual HRESULT InPlaceDeactivate() = 0;
    virtual HRESULT SetObjectRects(const Rect* position, const Rect* clip) = 0;
};

struct IObjectWithSite : IUnknown {
    virtual HRESULT SetSite(IUnknown* site) = 0;
    virtual HRESULT GetSite(const Guid& iid, void** site) = 0;
};

struct IPersistStreamInit : IPersist {
    virtual HRESULT InitNew() = 0;
};

struct ISupportErrorInfo : IUnknown {
    // S_OK for an interface whose errors carry error information, else S_FALSE.
    virtual HRESULT InterfaceSupportsErrorInfo(const Guid& iid) = 0;
};

// How a container reads what a control shows: the last frame drawn, as
// RGBA rows bottom-up, how many frames it has drawn so far, and at which
// it stops.
struct IViewObject : IUnknown {
    // S_OK once width x height pixels (4 bytes each) were written into
    // pixels, whose capacity is bytes; E_INVALIDARG when they do not fit,
    // E_UNEXPECTED while the control draws nothing.
    virtual HRESULT Draw(int32_t width, int32_t height, uint8_t* pixels, uint64_t bytes) = 0;
    // E_FAIL once the control failed: it shows its error, no more frames.
    virtual HRESULT GetDrawCount(int64_t* frames) = 0;
    // The control stops drawing (pauses) at the frames-th frame of the
    // presentation it loaded last, counted from that presentation's first
    // frame when its load completed once countFrom frames (a draw count)
    // had been drawn, or later; else after that many more frames. A load
    // that completes later moves the stop to its own presentation. The last
    // frame drawn is the one it stopped at. 0: never.
    virtual HRESULT StopAfter(int64_t frames, int64_t countFrom) = 0;
};

// The services a site may offer (the hosting page's browser).
struct IServiceProvider : IUnknown {
    virtual HRESULT QueryService(const Guid& service, const Guid& iid, void** object) = 0;
};

inline const Guid IID_IMoniker{0x7C0D0030, 0x43A15E20, 0x8A1C6B2D, 0x3F90E457};
inline const Guid IID_IOleClientSite{0x7C0D0031, 0x43A15E20, 0x8A1C6B2D, 0x3F90E457};
inline const Guid IID_IOleWindow{0x7C0D0032, 0x43A15E20, 0x8A1C6B2D, 0x3F90E457};
inline const Guid IID_IOleInPlaceSite{0x7C0D0033, 0x43A15E20, 0x8A1C6B2D, 0x3F90E457};
inline const Guid IID_IOleObject{0x7C0D0034, 0x43A15E20, 0x8A1C6B2D, 0x3F90E457};
inline const Guid IID_IOleInPlaceObject{0x7C0D0035, 0x43A15E20, 0x8A1C6B2D, 0x3F90E457};
inline const Guid IID_IObjectWithSite{0x7C0D0036, 0x43A15E20, 0x8A1C6B2D, 0x3F90E457};
inline const Guid IID_IPersistStreamInit{0x7C0D0037, 0x43A15E20, 0x8A1C6B2D, 0x3F90E457};
inline const Guid IID_ISupportErrorInfo{0x7C0D0038, 0x43A15E20, 0x8A1C6B2D, 0x3F90E457};
inline const Guid IID_IServiceProvider{0x7C0D0039, 0x43A15E20, 0x8A1C6B2D, 0x3F90E457};
inline const Guid IID_IViewObject{0x7C0D003A, 0x43A15E20, 0x8A1C6B2D, 0x3F90E457};

// A moniker whose display name is a fixed text (a page's URL), for a page's
// client site. *moniker is AddRef'd.
HRESULT CreateUrlMoniker(std::u16string_view url, IMoniker** moniker);
