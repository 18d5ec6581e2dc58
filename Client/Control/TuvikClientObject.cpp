/*
 * Puts a TuvikClient behind the COM interfaces a page's container calls, turning BSTRs, VARIANTs
 * and out pointers into plain calls on the control and its answers back into HRESULTs. The
 * container hands in a site and a property bag, then activates the control with a verb. Calls go
 * inward through control_, while the control's events come back through this object and leave by
 * the connection point events_. Site and control can hold references to each other, so Close has
 * to break that circle before the reference count can reach zero.
 */
#include "Client/Control/TuvikClientObject.h"

#include "Common/Code/QVLog.h"
#include "Platform/Com/ComResults.h"
#include "Client/Control/ControlErrors.h"
#include "Client/Control/ControlSource.h"
#include "Client/Control/ITuvikPageSite.h"
#include "Client/Control/PageSiteAnswers.h"
#include "Client/Control/PropertyBagParameters.h"
#include "Client/Control/TuvikClientIds.h"

#include <array>

namespace {

// The page's URL as its site's container moniker names it; empty when the
// site gives none, or one no page URL could be.
std::u16string PageUrlOf(IOleClientSite& site)
{
    // Only an exact S_OK counts: another success code, or a null moniker, is taken as a page
    // without a URL.
    ComPtr<IMoniker> moniker;
    if (site.GetMoniker(OLEGETMONIKER_TEMPFORUSER, OLEWHICHMK_CONTAINER, moniker.Put()) != S_OK || !moniker)
        return {};
    BStr name;
    if (moniker->GetDisplayName(name.Put()) != S_OK)
        return {};
    // A name ParameterText refuses, for instance one beyond kMaxSourceUrlLength, becomes the empty
    // string, which the control reads as a page that has no URL.
    std::optional<std::u16string> url = ParameterText(ParameterValue::Text(std::u16string(name.View())), kMaxSourceUrlLength);
    return url.value_or(std::u16string());
}

// These four verbs all lead to the same in-place activation; DoVerb answers any other, such as
// OLEIVERB_HIDE, with E_NOTIMPL.
bool IsActivationVerb(int32_t verb)
{
    return verb == OLEIVERB_INPLACEACTIVATE || verb == OLEIVERB_SHOW || verb == OLEIVERB_PRIMARY ||
           verb == OLEIVERB_UIACTIVATE;
}

} // namespace

// The control keeps a plain pointer to this object as its event receiver and holds no reference by
// it, so the destructor has to take the pointer back.
TuvikClientObject::TuvikClientObject()
    : events_(*this, DIID__TuvikClientEvents2), control_(std::make_unique<TuvikClient>())
{
    control_->SetEvents(this);
}

// The receiver is cleared before the control is destroyed. An event raised during its shutdown
// would otherwise take and drop a reference on an object whose count is already zero, and so
// delete it a second time.
TuvikClientObject::~TuvikClientObject()
{
    control_->SetEvents(nullptr);
    control_.reset();
}

HRESULT TuvikClientObject::QueryInterface(const Guid& iid, void** object)
{
    // IPersist is a base of both persistence interfaces, so a direct cast from this would be
    // ambiguous; going through IPersistPropertyBag picks one of the two.
    IPersist* persist = static_cast<IPersistPropertyBag*>(this);
    // Each entry casts to its own base because the bases lie at different addresses: the caller
    // must get the pointer whose method table matches the identifier.
    return QueryInterfaceFrom(iid, object,
                              {{&IID_ITuvikClient2, static_cast<ITuvikClient2*>(this)},
                               {&IID_IDispatch, static_cast<ITuvikClient2*>(this)},
                               {&IID_IProvideClassInfo2, static_cast<IProvideClassInfo2*>(this)},
                               {&IID_IProvideClassInfo, static_cast<IProvideClassInfo2*>(this)},
                               {&IID_IOleInPlaceObject, static_cast<IOleInPlaceObject*>(this)},
                               {&IID_IOleWindow, static_cast<IOleInPlaceObject*>(this)},
                               {&IID_IOleObject, static_cast<IOleObject*>(this)},
                               {&IID_IPersistStreamInit, static_cast<IPersistStreamInit*>(this)},
                               {&IID_IPersist, persist},
                               {&IID_IPersistPropertyBag, static_cast<IPersistPropertyBag*>(this)},
                               {&IID_ISupportErrorInfo, static_cast<ISupportErrorInfo*>(this)},
                               {&IID_IConnectionPointContainer, static_cast<IConnectionPointContainer*>(this)},
                               {&IID_IViewObject, static_cast<IViewObject*>(this)},
                               {&IID_IControlWindowMessages, static_cast<IControlWindowMessages*>(this)},
                               {&IID_IControlFatalError, static_cast<IControlFatalError*>(this)},
                               {&IID_IControlLoadFailures, static_cast<IControlLoadFailures*>(this)},
                               {&IID_IControlAuthorNotices, static_cast<IControlAuthorNotices*>(this)}});
}

uint32_t TuvikClientObject::AddRef()
{
    return references_.Increment();
}

uint32_t TuvikClientObject::Release()
{
    // The count is kept in a local because no member may be read once the object has deleted
    // itself.
    const uint32_t left = references_.Decrement();
    if (left == 0)
        delete this;
    return left;
}

// Keeps C++ exceptions from crossing the COM boundary. The value in failed is returned only when
// the call throws; an HRESULT the call returns itself passes through unchanged. Most page
// operations give S_FALSE here, which is still a success code, while container calls such as Draw
// give kControlFailure.
template <typename Call>
HRESULT TuvikClientObject::Guarded(HRESULT failed, Call call)
{
    try {
        return call();
    } catch (...) {
        return failed;
    }
}

HRESULT TuvikClientObject::internalCommand(BSTR command, BSTR parameter)
{
    return Guarded(S_FALSE, [&] {
        // The player takes zero-terminated texts: a BSTR's own zeros end it.
        const std::u16string commandText(BStrView(command));
        const std::u16string parameterText(BStrView(parameter));
        return control_->internalCommand(commandText.c_str(), parameterText.c_str());
    });
}

HRESULT TuvikClientObject::load(BSTR url)
{
    return Guarded(S_FALSE, [&] {
        const std::optional<std::u16string> text =
            ParameterText(ParameterValue::Text(std::u16string(BStrView(url))), kMaxSourceUrlLength);
        // The refused URL is passed on as the BSTR's full view, since a zero-terminated copy would
        // lose whatever follows a zero inside it.
        if (!text)
            return control_->RefuseLoad(BStrView(url));
        return control_->load(text->c_str());
    });
}

HRESULT TuvikClientObject::get_state(int32_t* state)
{
    return Guarded(S_OK, [&] { return control_->get_state(state); });
}

HRESULT TuvikClientObject::get_pause(int32_t* pause)
{
    return Guarded(S_FALSE, [&] { return control_->get_pause(pause); });
}

HRESULT TuvikClientObject::put_pause(int32_t pause)
{
    return Guarded(S_FALSE, [&] { return control_->put_pause(pause); });
}

HRESULT TuvikClientObject::get_splash(int32_t* splash)
{
    return Guarded(S_FALSE, [&] { return control_->get_splash(splash); });
}

HRESULT TuvikClientObject::put_splash(int32_t splash)
{
    return Guarded(S_FALSE, [&] { return control_->put_splash(splash); });
}

HRESULT TuvikClientObject::get_cooperativeMode(int32_t* value)
{
    return Guarded(S_FALSE, [&] { return control_->get_cooperativeMode(value); });
}

HRESULT TuvikClientObject::put_cooperativeMode(int32_t value)
{
    return Guarded(S_FALSE, [&] { return control_->put_cooperativeMode(value); });
}

HRESULT TuvikClientObject::GetClassInfo(ITypeInfo** info)
{
    return ClassGetTypeInfo(kTuvikClient2Class, info);
}

HRESULT TuvikClientObject::GetGUID(uint32_t kind, Guid* guid)
{
    return ClassGetGuid(kTuvikClient2Class, kind, guid);
}

// The window is the one the last activating DoVerb was given. Before that, or after an off-screen
// activation with a null parent, the caller gets null and E_FAIL.
HRESULT TuvikClientObject::GetWindow(OleWindowHandle* window)
{
    if (!window)
        return E_POINTER;
    *window = window_;
    return window_ ? S_OK : E_FAIL;
}

// Deactivation leaves the control running; it is ended through Close, or through SetClientSite
// with a null site.
HRESULT TuvikClientObject::InPlaceDeactivate()
{
    return S_OK;
}

// The second rectangle, the clipping one, is ignored; only the position reaches the control.
HRESULT TuvikClientObject::SetObjectRects(const Rect* position, const Rect*)
{
    return Guarded(kControlFailure, [&] {
        if (!position)
            return E_POINTER;
        control_->SetObjectRects(*position);
        return S_OK;
    });
}

HRESULT TuvikClientObject::SetClientSite(IOleClientSite* site)
{
    QVLogMessage(1, kControlSource, 889, QVLOG_CLIENT, u"\"LOGID_CONTROLSETCLIENTSITE\"");
    // A container that takes its site away is treated as closing the control, so both ways of
    // ending share the same clean-up.
    if (!site) {
        Close(OLECLOSE_SAVEIFDIRTY);
        return S_OK;
    }
    site_ = ComPtr<IOleClientSite>(site);
    control_->SetClientSitePresent(true);
    try {
        ComPtr<ITuvikPageSite> page;
        // A site need not offer ITuvikPageSite. Without it the control gets no answers from the
        // page but is still told the page's URL.
        if (site_.As(IID_ITuvikPageSite, page) == S_OK && page)
            control_->SetPage(std::make_shared<PageSiteAnswers>(page));
        control_->SetPageUrl(PageUrlOf(*site_));
    } catch (...) {
        // The page's answers and URL are optional: without them the
        // control keeps its defaults.
    }
    return S_OK;
}

// The caller receives a counted reference and must release it. Having no site is no error: the
// answer is then S_OK with a null pointer.
HRESULT TuvikClientObject::GetClientSite(IOleClientSite** site)
{
    if (!site)
        return E_POINTER;
    *site = site_.Get();
    if (*site)
        (*site)->AddRef();
    return S_OK;
}

HRESULT TuvikClientObject::Close(uint32_t)
{
    QVLogMessage(1, kControlSource, 992, QVLOG_CLIENT, u"\"LOGID_CONTROLCLOSE\"");
    // The object may go with the last reference the page lets go of here.
    ComPtr<ITuvikClient2> self(this);
    // The control shuts down first, while the page and site are still attached, and only then are
    // the references dropped that could keep both sides alive.
    return Guarded(kControlFailure, [&] {
        control_->Close();
        // The site and its answers usually hold this control in turn.
        control_->SetPage(nullptr);
        site_.Reset();
        bag_.Reset();
        return S_OK;
    });
}

HRESULT TuvikClientObject::DoVerb(int32_t verb, IOleClientSite*, OleWindowHandle parent, const Rect* position)
{
    if (!IsActivationVerb(verb))
        return E_NOTIMPL;
    if (!position)
        return E_POINTER;
    // Stored before the activation, so that a GetWindow call made while it runs already gets the
    // new window.
    window_ = parent;
    control_->InPlaceActivate(parent, *position);
    return S_OK;
}

HRESULT TuvikClientObject::GetUserClassID(Guid* clsid)
{
    return GetClassID(clsid);
}

HRESULT TuvikClientObject::GetClassID(Guid* clsid)
{
    QVLogMessage(1, kControlSource, 806, QVLOG_CLIENT, u"\"LOGID_CONTROLGETCLASSID\"");
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_TuvikClient2;
    return S_OK;
}

HRESULT TuvikClientObject::InitNew()
{
    QVLogMessage(1, kControlSource, 474, QVLOG_CLIENT, u"\"LOGID_CONTROLINITNEW\"");
    return S_OK;
}

// A null bag only drops the one held before and leaves the parameters as they were. An exception
// while reading still answers S_OK, so a bad parameter does not make the container give up on the
// control.
HRESULT TuvikClientObject::Load(IPropertyBag* bag, IErrorLog*)
{
    bag_ = ComPtr<IPropertyBag>(bag);
    if (!bag)
        return S_OK;
    return Guarded(S_OK, [&] {
        control_->LoadParameters(PropertyBagLookup(*bag));
        TellUnknownParameters(*bag);
        return S_OK;
    });
}

HRESULT TuvikClientObject::Save(IPropertyBag*, int32_t, int32_t)
{
    // The control keeps no state of its own to write.
    QVLogMessage(1, kControlSource, 740, QVLOG_CLIENT, u"\"LOGID_CONTROLSAVE\"");
    return S_OK;
}

// Rich error information is declared for the dual interface alone; S_FALSE is the COM answer for
// no.
HRESULT TuvikClientObject::InterfaceSupportsErrorInfo(const Guid& iid)
{
    return iid == IID_ITuvikClient2 ? S_OK : S_FALSE;
}

HRESULT TuvikClientObject::FindConnectionPoint(const Guid& iid, IConnectionPoint** point)
{
    if (!point)
        return E_POINTER;
    *point = nullptr;
    if (!(iid == DIID__TuvikClientEvents2))
        return CONNECT_E_NOCONNECTION;
    // The caller owns the reference added here and must release the connection point.
    events_.AddRef();
    *point = &events_;
    return S_OK;
}

HRESULT TuvikClientObject::Draw(int32_t width, int32_t height, uint8_t* pixels, uint64_t bytes)
{
    return Guarded(kControlFailure, [&] { return control_->Draw(width, height, pixels, bytes); });
}

// The count is written even when the answer is E_FAIL, so a caller polling for frames learns in
// one call both how far the drawing got and that the control is in its error state.
HRESULT TuvikClientObject::GetDrawCount(int64_t* frames)
{
    if (!frames)
        return E_POINTER;
    *frames = control_->GetFramesDrawn();
    return control_->GetControlState() == TuvikClient::kError ? E_FAIL : S_OK;
}

HRESULT TuvikClientObject::StopAfter(int64_t frames, int64_t countFrom)
{
    if (frames < 0)
        return E_INVALIDARG;
    control_->StopAfter(frames, countFrom);
    return S_OK;
}

void TuvikClientObject::onExternalCommand(const std::u16string& command, const std::u16string& parameter)
{
    // A page's handler may release its last reference while the event is being fired; this one
    // keeps the object alive until Fire returns.
    ComPtr<ITuvikClient2> self(this);
    const std::array<Variant, 2> arguments{Variant(std::u16string_view(command)), Variant(std::u16string_view(parameter))};
    // The Variants are passed on as an array of plain VARIANTs, which steps correctly only as long
    // as Variant adds no data of its own. The array owns the texts, so it has to outlive the Fire
    // call.
    const VARIANT* values = arguments.data();
    events_.Fire(kEventExternalCommand, std::span<const VARIANT>(values, arguments.size()));
}

void TuvikClientObject::onProgress(int32_t loadFlags, int32_t percent)
{
    ComPtr<ITuvikClient2> self(this);
    const std::array<Variant, 2> arguments{Variant(loadFlags), Variant(percent)};
    const VARIANT* values = arguments.data();
    events_.Fire(kEventProgress, std::span<const VARIANT>(values, arguments.size()));
}

HRESULT TuvikClientObject::OnWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam,
                                           KeyboardState* keyboard, intptr_t* result)
{
    // A message may run a loop of its own (the context menu, a dialog), in
    // which the page's handlers run: one that lets go of the control there
    // must leave it alive until the message is done.
    ComPtr<ITuvikClient2> self(this);
    intptr_t answer = 0;
    bool handled = false;
    try {
        // The thread's hook sees every message before its window does.
        ActivationHooks::WindowMessageNotice(message, wParam);
        handled = control_->OnWindowMessage({message, wParam, lParam}, keyboard, answer);
    } catch (...) {
        handled = false;
    }
    // The answer is written for unhandled messages too and stays 0 unless the control set it;
    // S_FALSE tells the caller to run the default handling instead.
    if (result)
        *result = answer;
    return handled ? S_OK : S_FALSE;
}

// The code goes to the activation hooks rather than to control_.
HRESULT TuvikClientObject::OnShellNotice(int32_t code)
{
    ActivationHooks::ShellNotice(code);
    return S_OK;
}

HRESULT TuvikClientObject::GetFatalError(HRESULT* code, BSTR* text)
{
    if (!code || !text)
        return E_POINTER;
    *code = control_->GetFatalError();
    *text = nullptr;
    if (*code == 0)
        return S_FALSE;
    *text = SysAllocString(control_->GetFatalErrorText().c_str());
    // An empty text still yields a non-null BSTR, so null here means that memory ran out. The
    // caller frees the text.
    return *text ? S_OK : E_OUTOFMEMORY;
}

HRESULT TuvikClientObject::TakeLoadFailure(HRESULT* code, BSTR* text, BSTR* cause, BSTR* url)
{
    if (!code || !text || !cause || !url)
        return E_POINTER;
    *code = 0;
    *text = *cause = *url = nullptr;
    // Taking removes the report, so a caller can repeat the call until S_FALSE says that none is
    // left.
    const std::optional<LoadFailureReport> report = control_->TakeLoadFailure();
    if (!report)
        return S_FALSE;
    try {
        // All three strings are made before an out parameter is set. If the third one throws, the
        // first two are freed by their owners and the caller sees code 0 and null texts; after
        // Detach the caller owns them.
        BStr ownText(report->text);
        BStr ownCause(report->cause);
        BStr ownUrl(report->url);
        *code = report->code;
        *text = ownText.Detach();
        *cause = ownCause.Detach();
        *url = ownUrl.Detach();
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// Hands out one stored notice per call, converted from UTF-8 into a BSTR the caller must free;
// S_FALSE means there is none.
HRESULT TuvikClientObject::TakeAuthorNotice(BSTR* text)
{
    if (!text)
        return E_POINTER;
    *text = nullptr;
    try {
        const std::optional<std::string> notice = authorNotices_.Take();
        if (!notice)
            return S_FALSE;
        *text = BStr::FromUtf8(*notice).Detach();
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}
