/*
 * Joins the page's COM calls to the one TuvikClient held in control_. A script's late-bound call
 * comes in through the table kTuvikClient2Interface and a compiled caller's through the vtable,
 * and both end in the same ITuvikClient2 overrides, so a change to one of these reaches both kinds
 * of caller. The way back is IControlEvents, inherited privately, with events_ as the connection
 * point for the page's sinks. The object lives by its reference count, and the order of its
 * members decides what is still there while it is torn down.
 */
#pragma once
// The control as a page sees it: the COM class TuvikClient2 with its dual
// interface, its events through a connection point, its persistence through
// a property bag and its embedding in the page. Everything it does it hands
// to the control underneath, on the page's UI thread.
#include "Platform/Com/ClassFactory.h"
#include "Platform/Com/ConnectionPoint.h"
#include "Platform/Com/DispatchTable.h"
#include "Platform/Com/OleControl.h"
#include "Client/Control/AuthorNoticeQueue.h"
#include "Client/Control/IControlAuthorNotices.h"
#include "Client/Control/IControlFatalError.h"
#include "Client/Control/IControlLoadFailures.h"
#include "Client/Control/IControlWindowMessages.h"
#include "Client/Control/ITuvikClient2.h"
#include "Client/Control/TuvikClient.h"
#include "Client/Control/TuvikClientTables.h"

#include <memory>

// The bases that derive from IUnknown each bring their own copy of it, and the single
// QueryInterface, AddRef and Release below override them all. The base subobjects lie at different
// addresses, so an interface pointer has to be cast to the requested base before it is stored in a
// void**. IControlEvents is a private base, so code outside the class can't convert the object to
// it.
class TuvikClientObject final : public DispatchFromTable<ITuvikClient2, TuvikClientObject, kTuvikClient2Interface>,
                                public IProvideClassInfo2,
                                public IOleInPlaceObject,
                                public IOleObject,
                                public IPersistStreamInit,
                                public IPersistPropertyBag,
                                public ISupportErrorInfo,
                                public IConnectionPointContainer,
                                public IViewObject,
                                public IControlWindowMessages,
                                public IControlFatalError,
                                public IControlLoadFailures,
                                public IControlAuthorNotices,
                                private IControlEvents {
public:
    TuvikClientObject();

    // IUnknown
    HRESULT QueryInterface(const Guid& iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // ITuvikClient2
    HRESULT internalCommand(BSTR command, BSTR parameter) override;
    // By COM's rule for input strings the BSTR stays the caller's: it is valid only during the
    // call and has to be copied to be kept.
    HRESULT load(BSTR url) override;
    // For a script this runs under GetLong in the type tables, which passes the address of a local
    // already set to 0. A getter that fails without writing therefore reads as 0 beside its error
    // code.
    HRESULT get_state(int32_t* state) override;
    HRESULT get_pause(int32_t* pause) override;
    HRESULT put_pause(int32_t pause) override;
    HRESULT get_splash(int32_t* splash) override;
    HRESULT put_splash(int32_t splash) override;
    HRESULT get_cooperativeMode(int32_t* value) override;
    HRESULT put_cooperativeMode(int32_t value) override;

    // IProvideClassInfo2
    HRESULT GetClassInfo(ITypeInfo** info) override;
    // IProvideClassInfo2 defines one kind, the default source interface, by which a host learns
    // which events to connect to; the class table names kTuvikClientEvents2Interface for that.
    HRESULT GetGUID(uint32_t kind, Guid* guid) override;

    // IOleWindow, IOleInPlaceObject
    HRESULT GetWindow(OleWindowHandle* window) override;
    HRESULT InPlaceDeactivate() override;
    HRESULT SetObjectRects(const Rect* position, const Rect* clip) override;

    // IOleObject
    HRESULT SetClientSite(IOleClientSite* site) override;
    HRESULT GetClientSite(IOleClientSite** site) override;
    HRESULT Close(uint32_t saveOption) override;
    HRESULT DoVerb(int32_t verb, IOleClientSite* site, OleWindowHandle parent, const Rect* position) override;
    HRESULT GetUserClassID(Guid* clsid) override;

    // IPersist, IPersistStreamInit, IPersistPropertyBag
    HRESULT GetClassID(Guid* clsid) override;
    // Under the COM persistence contract a host initialises a new object either here or through
    // Load, not through both.
    HRESULT InitNew() override;
    HRESULT Load(IPropertyBag* bag, IErrorLog* log) override;
    HRESULT Save(IPropertyBag* bag, int32_t clearDirty, int32_t saveAll) override;

    // ISupportErrorInfo
    HRESULT InterfaceSupportsErrorInfo(const Guid& iid) override;

    // IConnectionPointContainer
    HRESULT FindConnectionPoint(const Guid& iid, IConnectionPoint** point) override;

    // IViewObject
    HRESULT Draw(int32_t width, int32_t height, uint8_t* pixels, uint64_t bytes) override;
    HRESULT GetDrawCount(int64_t* frames) override;
    HRESULT StopAfter(int64_t frames, int64_t countFrom) override;

    // IControlWindowMessages
    HRESULT OnWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, KeyboardState* keyboard,
                            intptr_t* result) override;
    HRESULT OnShellNotice(int32_t code) override;

    // IControlFatalError
    HRESULT GetFatalError(HRESULT* code, BSTR* text) override;

    // IControlLoadFailures
    HRESULT TakeLoadFailure(HRESULT* code, BSTR* text, BSTR* cause, BSTR* url) override;

    // IControlAuthorNotices
    HRESULT TakeAuthorNotice(BSTR* text) override;

private:
    // Private, so the object can't stand on the stack or be deleted from outside; holders give it
    // up through Release.
    ~TuvikClientObject();

    // IControlEvents
    void onExternalCommand(const std::u16string& command, const std::u16string& parameter) override;
    // The order, flags before percent, is that of the onProgress row in the event table, which is
    // what the page's handlers are written against.
    void onProgress(int32_t loadFlags, int32_t percent) override;
    // Runs a call of the page's; whatever escapes becomes the answer given.
    template <typename Call>
    HRESULT Guarded(HRESULT failed, Call call);

    ComRefCount references_;
    ServerModuleReference module_;
    // Declared before control_ and so destroyed after it: the connection point still exists while
    // the control is being torn down.
    ConnectionPoint events_;
    // Members die in reverse order, so authorNotices_, bag_ and site_ are already gone when this
    // destructor runs, while events_ and module_ are still alive. Moving the declaration changes
    // what the control may reach at its end.
    std::unique_ptr<TuvikClient> control_;
    ComPtr<IOleClientSite> site_;
    ComPtr<IPropertyBag> bag_;
    OleWindowHandle window_ = nullptr;
    AuthorNoticeSubscription authorNotices_;
};
