/*
 * Runs the control inside the page host, from registration to shutdown. Create finds or registers
 * the control, makes the object and collects the interfaces used by the later calls; Embed then
 * hands over parameters, site and event sink and activates it in a window. After that the host
 * passes window messages in, reads properties and failures, and sends scripted calls through
 * dispatch_. Close undoes the event connection and releases the interfaces, after which the calls
 * that test their pointer report nothing or false.
 */
#include "Hosts/Browser/EmbeddedControl.h"

#include "Hosts/Browser/LoadedEngine.h"
#include "Hosts/Browser/WholeLines.h"

#include "Common/Code/Utf8.h"
#include "Platform/Com/ComCreation.h"
#include "Platform/Com/ClassRegistration.h"
#include "Platform/Com/ComResults.h"
#include "Platform/Com/PropertyBag.h"
#include "Platform/Com/ServerLibrary.h"
#include "Platform/Registry/RegistryStore.h"
#include "Client/Support/FileVersionText.h"
#include "Client/Support/SelfRegistration.h"
#include "Client/Support/VersionRecords.h"
#include "Client/Control/ControlRegistrationKeys.h"
#include "Client/Control/TuvikClientIds.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace {
std::string CodeText(HRESULT code)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
    return text;
}

std::u16string Wide(const std::string& text)
{
    std::u16string wide;
    // Text that is not valid UTF-8 becomes empty rather than partly converted.
    if (!TryUtf8ToUtf16(text, wide))
        return std::u16string();
    return wide;
}

// A whole number is passed as one; anything else as text, for the control
// to take or refuse.
Variant Argument(const std::string& word)
{
    int32_t number = 0;
    // The whole word must be consumed and fit 32 bits: "12" becomes a number, while "12px", "+5"
    // and "99999999999" stay text.
    const auto [end, failure] = std::from_chars(word.data(), word.data() + word.size(), number);
    if (!word.empty() && failure == std::errc() && end == word.data() + word.size())
        return Variant(number);
    return Variant(std::u16string_view(Wide(word)));
}

bool IsProperty(const HostCall& call)
{
    // Any name but these two is treated as a property, so a further method must be added here or
    // Call would send it as a property get or put.
    return call.name != "load" && call.name != "internalCommand";
}

// Why the store holding the root cannot be read (or written) now, as
// "PATH: REASON"; empty when it can.
std::string StoreFailure(HKEY root, bool forWriting)
{
    return RegCheckStore(root, forWriting) == ERROR_SUCCESS ? std::string() : RegistryStoreFailure();
}

std::string ResultText(const VARIANT& value)
{
    if (value.vt == VT_I4)
        return std::to_string(value.lVal);
    if (value.vt == VT_BSTR)
        return BStr(BStrView(value.bstrVal)).ToUtf8();
    // Results of other types, an empty one included, read as no text.
    return "";
}
} // namespace

HRESULT EmbeddedControl::Register(const std::string& engineLibrary, std::string& error)
{
    // Anything but S_OK counts as failure here, other success codes included, and Create tests the
    // result the same way.
    const HRESULT hr = RegisterServer(engineLibrary.c_str());
    if (hr != S_OK) {
        error = "cannot register the control from " + engineLibrary + " (" + CodeText(hr) + ")";
        // The library's own copy of the store's code knows why; this
        // process's finds out the same.
        if (const std::string why = StoreFailure(HKEY_CLASSES_ROOT, true); !why.empty())
            error += ": cannot write the registry store " + why;
        return hr;
    }
    // The store now names this library as the client, as an install would:
    // its version is the installed client's, which the applet's sheet shows
    // (the menu's About shows the library's own). A record an install left
    // stays: the installer's downgrade check reads it.
    NarrowString installed;
    NarrowString version;
    // The version is written only when no record exists and the library's own version can be read;
    // failing to read it does not fail the registration.
    if (!GetCurrentVersion(installed) && GetFileVersionText(engineLibrary.c_str(), version))
        SetCurrentVersion(version.GetText());
    return hr;
}

// On false, error holds the reason. Registration can happen at two points: before creation when
// the class is unknown or incomplete, and after it when the registered library does not load.
bool EmbeddedControl::Create(const std::string& engineLibrary, std::string& error)
{
    // A store that cannot be read says nothing of the control: it is told
    // as itself, not as a control to register.
    if (const std::string why = StoreFailure(HKEY_CLASSES_ROOT, false); !why.empty()) {
        error = "cannot read the registry store " + why;
        return false;
    }
    Guid clsid;
    EngineChoice choice = EngineChoice::NamedByStore;
    // The class id is found by name, so the store decides which library is loaded, not the path
    // passed in.
    const bool known = CLSIDFromProgID(u"Tuvik.ClientActiveX", &clsid) == S_OK;
    // A registration cut short (by a process that ended half-way, before
    // registrations were made whole) is made again.
    const std::optional<std::string> missing = known ? MissingControlRegistrationValue() : std::nullopt;
    if (!known || missing) {
        lines_.Print(missing ? "tuvik-host: the control's registration lacks " + *missing + ": registering the control"
                             : std::string("tuvik-host: registering the control"));
        if (Register(engineLibrary, error) != S_OK)
            return false;
        choice = EngineChoice::RegisteredNow;
        // The id is looked up again because the first lookup may have failed; registering does not
        // hand it back.
        if (const HRESULT hr = CLSIDFromProgID(u"Tuvik.ClientActiveX", &clsid); hr != S_OK) {
            error = "the control is not registered (" + CodeText(hr) + ")";
            return false;
        }
    }
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, control_.PutVoid());
    // Only a library that is missing or exports no class factory leads to a new registration.
    // Other failures fall through to the error below, since replacing the registration would not
    // explain them.
    if (hr == HResultFromSystemError(kErrorModuleNotFound) || hr == CO_E_ERRORINDLL) {
        // Registered by another build, or moved: this build's library
        // takes its place, as at the first run.
        const std::string registered = RegisteredServerPath(clsid);
        const std::string reason = hr == CO_E_ERRORINDLL ? "it is no server of controls" : LastServerLoadFailure();
        lines_.Print("tuvik-host: the registered control " + registered + " cannot be loaded: " + reason);
        std::error_code ignored;
        // If the registered path is already this library, registering it again would only repeat
        // the failure. The file must also exist, so that a broken entry is not replaced by another
        // broken one.
        if (registered != engineLibrary && std::filesystem::is_regular_file(engineLibrary, ignored)) {
            lines_.Print("tuvik-host: registering the control from " + engineLibrary);
            if (Register(engineLibrary, error) != S_OK)
                return false;
            choice = EngineChoice::RegisteredNow;
            hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, control_.PutVoid());
        }
    }
    if (hr != S_OK) {
        error = "cannot create the control (" + CodeText(hr) + ")";
        return false;
    }
    // The path is asked of the live object first, as that is the code really running; the store's
    // entry is only the fallback.
    std::string loaded = LibraryOfObject(control_.Get());
    if (loaded.empty())
        loaded = RegisteredServerPath(clsid);
    lines_.Print(EngineLibraryLine(loaded, choice));
    // A differing engine is a warning on standard error and does not stop the start.
    if (const std::optional<std::string> warning = OtherEngineWarning(loaded, engineLibrary))
        WriteWholeLine(std::cerr, *warning);
    // These three interfaces are required: drawing, messages and scripted calls all go through
    // them.
    if (control_.As(IID_IDispatch, dispatch_) != S_OK || control_.As(IID_IViewObject, view_) != S_OK ||
        control_.As(IID_IControlWindowMessages, messages_) != S_OK) {
        error = "the control lacks its dispatch, view or window-message interface";
        return false;
    }
    // Another build's control may not tell its failure; the page then says less.
    control_.As(IID_IControlFatalError, fatalError_);
    // These results are ignored on purpose: a pointer left null makes the matching Take call
    // return nothing, which reads as no failure or notice waiting.
    control_.As(IID_IControlLoadFailures, loadFailures_);
    control_.As(IID_IControlAuthorNotices, authorNotices_);
    return true;
}

// Follows Create and keeps a fixed order: parameters, site, events, activation. A false return
// leaves the earlier steps in place, and Close releases them.
bool EmbeddedControl::Embed(const HostPage& page, OleWindowHandle window,
                            const Rect& position, std::string& error)
{
    ComPtr<PropertyBag> bag = PropertyBag::Create();
    for (const auto& [name, value] : page.params) {
        // Parameters are handed over as text even when they look like numbers, unlike the
        // arguments of Call.
        Variant text(std::u16string_view(Wide(value)));
        if (bag->Write(Wide(name).c_str(), &text) != S_OK) {
            // The name comes from the page, so only its first 32 bytes go into the message.
            error = "the page is refused: the parameter " + name.substr(0, 32) + " cannot be handed over";
            return false;
        }
    }
    ComPtr<IPersistPropertyBag> persistence;
    if (control_.As(IID_IPersistPropertyBag, persistence) != S_OK || persistence->Load(bag.Get(), nullptr) != S_OK) {
        error = "the control did not take its parameters";
        return false;
    }
    ComPtr<ConsolePageSite> site = ConsolePageSite::Create(lines_, Wide(page.url));
    ComPtr<IConnectionPointContainer> container;
    if (control_->SetClientSite(site.Get()) != S_OK || control_.As(IID_IConnectionPointContainer, container) != S_OK ||
        container->FindConnectionPoint(DIID__TuvikClientEvents2, point_.Put()) != S_OK) {
        error = "the control cannot be given its site";
        return false;
    }
    sink_ = ConsoleEventSink::Create(lines_);
    // The sink is connected before activation, so events raised while the control activates are
    // heard. The cookie is what Close needs to disconnect it.
    if (point_->Advise(sink_.Get(), &cookie_) != S_OK) {
        error = "the control's events cannot be heard";
        return false;
    }
    if (const HRESULT hr = control_->DoVerb(OLEIVERB_INPLACEACTIVATE, site.Get(), window, &position); hr != S_OK) {
        error = "the control cannot be activated (" + CodeText(hr) + ")";
        return false;
    }
    return true;
}

void EmbeddedControl::Move(const Rect& position)
{
    ComPtr<IOleInPlaceObject> inPlace;
    // Both the position and the clipping rectangle are the same, so the control may draw over its
    // whole area. Before Create or after Close this does nothing.
    if (control_ && control_.As(IID_IOleInPlaceObject, inPlace) == S_OK)
        inPlace->SetObjectRects(&position, &position);
}

bool EmbeddedControl::Deliver(const WindowMessage& message, KeyboardState* keyboard)
{
    intptr_t result = 0;
    // True means the control answered S_OK. S_FALSE, a failure or a missing interface all give
    // false, leaving the message to the caller.
    return messages_ &&
           messages_->OnWindowMessage(message.message, message.wParam, message.lParam, keyboard, &result) == S_OK;
}

void EmbeddedControl::DeliverWindowActivated()
{
    if (messages_)
        messages_->OnShellNotice(WindowMessage::kShellWindowActivated);
}

// Looks the name up and reads it as a property without arguments. An unknown name, a failed call
// or a value that is not a 32-bit integer gives nothing, so callers choose their own default.
std::optional<int32_t> EmbeddedControl::NumberProperty(const char16_t* name)
{
    Variant result;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    DISPID id = DISPID_UNKNOWN;
    const char16_t* names[] = {name};
    // The control's getters answer S_OK or S_FALSE with the value.
    if (!dispatch_ || dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id) != S_OK ||
        dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result, nullptr,
                          nullptr) < 0 ||
        result.vt != VT_I4)
        return std::nullopt;
    return result.lVal;
}

int32_t EmbeddedControl::State()
{
    // A state that cannot be read is told as -1.
    return NumberProperty(u"state").value_or(-1);
}

std::string EmbeddedControl::TogglePause()
{
    // A pause value that cannot be read counts as running, so the toggle then asks for a pause.
    // The "0" or "1" reaches the control as a number, because Call converts whole-number words.
    const bool paused = NumberProperty(u"pause").value_or(0) != 0;
    return Call({"pause", {paused ? "0" : "1"}});
}

int64_t EmbeddedControl::FramesDrawn()
{
    int64_t frames = 0;
    // Zero stands both for no frames yet and for a count that cannot be had; Failed tells a
    // failing view apart.
    return view_ && view_->GetDrawCount(&frames) == S_OK ? frames : 0;
}

bool EmbeddedControl::StopAfter(int64_t frames, int64_t countFrom)
{
    return view_ && view_->StopAfter(frames, countFrom) == S_OK;
}

bool EmbeddedControl::Failed()
{
    int64_t frames = 0;
    // Only E_FAIL from the draw count means failure; without a view the answer is false.
    return view_ && view_->GetDrawCount(&frames) == E_FAIL;
}

std::optional<ControlFailure> EmbeddedControl::FatalError()
{
    HRESULT code = 0;
    BSTR text = nullptr;
    if (!fatalError_ || fatalError_->GetFatalError(&code, &text) != S_OK)
        return std::nullopt;
    // Adopt takes over the returned string, so it is released once converted. The cause and URL
    // stay empty, as this interface gives neither.
    return ControlFailure{code, BStr::Adopt(text).ToUtf8(), "", ""};
}

std::optional<ControlFailure> EmbeddedControl::TakeLoadFailure()
{
    HRESULT code = 0;
    BSTR text = nullptr;
    BSTR cause = nullptr;
    BSTR url = nullptr;
    if (!loadFailures_ || loadFailures_->TakeLoadFailure(&code, &text, &cause, &url) != S_OK)
        return std::nullopt;
    // All three strings are adopted, so they are released on this path without further calls.
    return ControlFailure{code, BStr::Adopt(text).ToUtf8(), BStr::Adopt(cause).ToUtf8(), BStr::Adopt(url).ToUtf8()};
}

std::optional<std::string> EmbeddedControl::TakeAuthorNotice()
{
    BSTR text = nullptr;
    if (!authorNotices_ || authorNotices_->TakeAuthorNotice(&text) != S_OK)
        return std::nullopt;
    return BStr::Adopt(text).ToUtf8();
}

// Belongs between Create and Close, as it works through dispatch_. The reply is one line: "call
// NAME: " with the value for a property read that succeeded, otherwise the result code.
std::string EmbeddedControl::Call(const HostCall& call)
{
    const std::u16string name = Wide(call.name);
    const char16_t* names[] = {name.c_str()};
    DISPID id = DISPID_UNKNOWN;
    if (const HRESULT hr = dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id); hr != S_OK)
        return "call " + call.name + ": " + CodeText(hr);
    // Arguments go last first.
    std::vector<Variant> arguments;
    for (auto word = call.arguments.rbegin(); word != call.arguments.rend(); ++word)
        arguments.push_back(Argument(*word));
    // The number of arguments decides the direction: "pause" with "1" is a put, "pause" alone is a
    // get, and "load" is a method call either way.
    const bool put = IsProperty(call) && !arguments.empty();
    const bool get = IsProperty(call) && arguments.empty();
    DISPID putId = DISPID_PROPERTYPUT;
    // By the IDispatch convention a property put names its new value with DISPID_PROPERTYPUT, so
    // one named argument is passed for a put and none otherwise.
    DISPPARAMS params{arguments.empty() ? nullptr : arguments.data(), put ? &putId : nullptr,
                      static_cast<uint32_t>(arguments.size()), put ? 1u : 0u};
    const uint16_t flags = put ? DISPATCH_PROPERTYPUT : get ? DISPATCH_PROPERTYGET : DISPATCH_METHOD;
    Variant result;
    uint32_t argumentError = 0;
    const HRESULT hr =
        dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &result, nullptr, &argumentError);
    // Success codes other than S_OK also carry a value for a read, hence the sign test.
    if (get && hr >= 0)
        return "call " + call.name + ": " + ResultText(result);
    return "call " + call.name + ": " + CodeText(hr);
}

bool EmbeddedControl::Draw(int32_t width, int32_t height, std::vector<uint8_t>& pixels)
{
    // Four bytes a pixel, widened to size_t before multiplying so the product is not computed in
    // 32-bit int: 640 by 480 takes 1228800 bytes. The buffer is cleared each time, so old pixels
    // never show through.
    pixels.assign(size_t(width) * size_t(height) * 4u, 0);
    return view_ && view_->Draw(width, height, pixels.data(), pixels.size()) == S_OK;
}

void EmbeddedControl::Close()
{
    // Events are disconnected first, so the sink hears nothing from the control's closing.
    if (point_ && cookie_ != 0)
        point_->Unadvise(cookie_);
    cookie_ = 0;
    point_.Reset();
    // The control is closed while the host still holds its interfaces, without saving, and its own
    // pointer is released last. A second Close finds null pointers and a zero cookie and does
    // nothing.
    if (control_)
        control_->Close(OLECLOSE_NOSAVE);
    view_.Reset();
    messages_.Reset();
    fatalError_.Reset();
    loadFailures_.Reset();
    authorNotices_.Reset();
    dispatch_.Reset();
    control_.Reset();
}
