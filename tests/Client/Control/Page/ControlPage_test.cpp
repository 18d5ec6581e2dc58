// The control as a page uses it: registered by the engine library itself,
// created by ProgID through the store and the library, driven through
// IDispatch and heard through its connection point.
#include "Common/Code/Utf8.h"
#include "Platform/Com/ComCreation.h"
#include "Platform/Com/ClassesRootText.h"
#include "Platform/Com/ComResults.h"
#include "Platform/Com/GuidText.h"
#include "Platform/Com/OleControl.h"
#include "Platform/Com/PropertyBag.h"
#include "Platform/Com/ServerLibrary.h"
#include "Client/Support/SelfRegistration.h"
#include "Client/Control/ITuvikClient2.h"
#include "Client/Control/PageColors.h"
#include "Client/Control/SplashPicture.h"
#include "Client/Control/TuvikClientIds.h"
#include "tests/Client/Control/Page/CopiedEchoingPresentation.h"
#include "tests/support/EchoingPresentation.h"
#include "tests/support/SoftwareGL.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestPageSite.h"
#include "tests/support/UiThreadPump.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Lines = std::vector<std::string>;

// Holds the HRESULT of the name lookup if that failed, and otherwise that of the call itself.
struct CallResult {
    HRESULT hr;
    Variant result;
};

// A late-bound call by name, the arguments given in declared order.
CallResult Call(IDispatch& dispatch, const char16_t* name, uint16_t flags, std::vector<Variant> arguments)
{
    DISPID id = DISPID_UNKNOWN;
    const char16_t* names[] = {name};
    CallResult call{dispatch.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), Variant()};
    if (call.hr != S_OK)
        return call;
    // DISPPARAMS lists arguments last to first. A call with "wave" and "twice" has to pass them as
    // "twice", "wave" to reach the method in declared order.
    std::vector<Variant> reversed(arguments.rbegin(), arguments.rend());
    // Automation requires the new value of a property put to be a named argument with this ID.
    // That is why the params below carry one named argument for a put and none for other calls.
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), flags == DISPATCH_PROPERTYPUT ? &putId : nullptr,
                      static_cast<uint32_t>(reversed.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    uint32_t argumentError = 0;
    call.hr = dispatch.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &call.result, nullptr, &argumentError);
    return call;
}

// Checks the type of the value but not the HRESULT, because several getters of this control answer
// S_FALSE and still deliver a value, pause among them.
int32_t GetLong(IDispatch& dispatch, const char16_t* name)
{
    const CallResult call = Call(dispatch, name, DISPATCH_PROPERTYGET, {});
    EXPECT_EQ(call.result.vt, VT_I4);
    return call.result.lVal;
}

// VT_NULL is not the same as a default Variant, which is VT_EMPTY. The dispatch table below relies
// on it: internalCommand accepts an empty second argument and refuses a null one.
Variant Null()
{
    Variant value;
    value.vt = VT_NULL;
    return value;
}

Variant Text(std::u16string_view text)
{
    return Variant(text);
}

// The engine library registered in a store of the test's own, and a control
// made from it, as a page makes one.
class ControlInAPage : public ::testing::Test {
protected:
    // The root member is constructed before this body runs, so the registration lands in the
    // test's store.
    ControlInAPage()
    {
        UseSoftwareGL();
        EXPECT_EQ(RegisterServer(TUVIK_ENGINE_LIBRARY_PATH), S_OK);
    }
    ~ControlInAPage() override
    {
        // Tests that released the control themselves, or could not create it, arrive here with a
        // null pointer.
        if (control)
            control->Close(OLECLOSE_NOSAVE);
        control.Reset();
        // Runs what the control left in the queue while the root and the other members still
        // exist.
        PumpPending();
    }

    // Created by ProgID; false when the store or the library refused.
    ::testing::AssertionResult Create()
    {
        Guid clsid;
        if (HRESULT hr = CLSIDFromProgID(u"Tuvik.ClientActiveX", &clsid); hr != S_OK)
            return ::testing::AssertionFailure() << "ProgID: " << hr;
        if (HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, control.PutVoid());
            hr != S_OK)
            return ::testing::AssertionFailure() << "created: " << hr;
        // Creation counts as successful even without IDispatch. A test that uses it finds out
        // through the dispatch pointer, which then stays null.
        control.As(IID_IDispatch, dispatch);
        return ::testing::AssertionSuccess();
    }

    // Follows the order a page uses: properties first, then the site, then the event sink, and
    // activation last. Advising before the activation matters because progress events start with
    // it and would otherwise be missed.
    void Embed(const std::u16string& pageUrl, const ComPtr<PropertyBag>& bag)
    {
        site = TestPageSite::Create(pageUrl);
        ComPtr<IPersistPropertyBag> persistence;
        ASSERT_EQ(control.As(IID_IPersistPropertyBag, persistence), S_OK);
        ASSERT_EQ(persistence->Load(bag.Get(), nullptr), S_OK);
        ASSERT_EQ(control->SetClientSite(site.Get()), S_OK);
        ComPtr<IConnectionPointContainer> container;
        ASSERT_EQ(control.As(IID_IConnectionPointContainer, container), S_OK);
        ASSERT_EQ(container->FindConnectionPoint(DIID__TuvikClientEvents2, point.Put()), S_OK);
        sink = RecordingEventSink::Create();
        // The cookie is needed later to disconnect this sink with Unadvise.
        ASSERT_EQ(point->Advise(sink.Get(), &cookie), S_OK);
        const Rect position{0, 0, kEchoingPresentationWidth, kEchoingPresentationHeight};
        ASSERT_EQ(control->DoVerb(OLEIVERB_INPLACEACTIVATE, site.Get(), nullptr, &position), S_OK);
    }

    // Compares the arguments as text and in full, so {"3", "100"} does not match an event that has
    // further arguments.
    bool HasEvent(DISPID id, const Lines& arguments) const
    {
        for (const RecordingEventSink::Event& event : sink->events)
            if (event.id == id && event.arguments == arguments)
                return true;
        return false;
    }

    // Declared first and so destroyed last, after the interface pointers below have been released.
    ScopedTuvikRoot root;
    ComPtr<IOleObject> control;
    ComPtr<IDispatch> dispatch;
    ComPtr<TestPageSite> site;
    ComPtr<IConnectionPoint> point;
    ComPtr<RecordingEventSink> sink;
    uint32_t cookie = 0;
};

ComPtr<PropertyBag> Bag(std::initializer_list<std::pair<const char16_t*, Variant>> values)
{
    ComPtr<PropertyBag> bag = PropertyBag::Create();
    for (const auto& [name, value] : values) {
        // The elements of an initializer list are const, while Write takes a pointer to a Variant
        // it could change, hence the copy.
        Variant copy(value);
        EXPECT_EQ(bag->Write(name, &copy), S_OK);
    }
    return bag;
}

struct DispatchCase {
    const char16_t* name;
    uint16_t flags;
    std::vector<Variant> arguments;
    // What Call() returns, so an unknown name shows the lookup's error and not one from Invoke.
    HRESULT answer;
};

TEST_F(ControlInAPage, EveryMemberAnswersThroughIDispatchWithItsArgumentChecks)
{
    ASSERT_TRUE(Create());
    ASSERT_TRUE(dispatch);
    // The rows run in order against one control that is never activated, so it has no player and
    // most accepted calls answer S_FALSE. The second row shows that names are matched without
    // regard to case. 1e12 is a number but exceeds the 32-bit maximum of 2147483647, so it
    // overflows instead of mismatching. The last two names are refused by the lookup, before a
    // call is made.
    const DispatchCase cases[] = {
        {u"internalCommand", DISPATCH_METHOD, {Text(u"a"), Text(u"b")}, S_FALSE},
        {u"INTERNALCOMMAND", DISPATCH_METHOD, {Text(u"a"), Variant()}, S_FALSE},
        {u"internalCommand", DISPATCH_METHOD, {Text(u"a")}, DISP_E_BADPARAMCOUNT},
        {u"internalCommand", DISPATCH_METHOD, {Text(u"a"), Text(u"b"), Text(u"c")}, DISP_E_BADPARAMCOUNT},
        {u"internalCommand", DISPATCH_METHOD, {Text(u"a"), Null()}, DISP_E_TYPEMISMATCH},
        {u"load", DISPATCH_METHOD, {Text(u"http://example.test/a.qx")}, S_FALSE},
        {u"load", DISPATCH_METHOD, {}, DISP_E_BADPARAMCOUNT},
        {u"load", DISPATCH_METHOD, {Null()}, DISP_E_TYPEMISMATCH},
        {u"state", DISPATCH_PROPERTYGET, {}, S_OK},
        {u"state", DISPATCH_PROPERTYPUT, {Variant(int32_t{1})}, DISP_E_MEMBERNOTFOUND},
        {u"pause", DISPATCH_PROPERTYGET, {}, S_FALSE},
        {u"pause", DISPATCH_PROPERTYPUT, {Variant(int32_t{1})}, S_FALSE},
        {u"pause", DISPATCH_PROPERTYPUT, {Text(u"soon")}, DISP_E_TYPEMISMATCH},
        {u"pause", DISPATCH_PROPERTYPUT, {Variant(1e12)}, DISP_E_OVERFLOW},
        {u"splash", DISPATCH_PROPERTYPUT, {Variant(int32_t{7})}, S_FALSE},
        {u"splash", DISPATCH_PROPERTYGET, {}, S_FALSE},
        {u"cooperativeMode", DISPATCH_PROPERTYPUT, {Text(u"0")}, S_FALSE},
        {u"cooperativeMode", DISPATCH_PROPERTYGET, {}, S_FALSE},
        {u"onProgress", DISPATCH_METHOD, {Variant(int32_t{2}), Variant(int32_t{3})}, DISP_E_UNKNOWNNAME},
        {u"Destroy", DISPATCH_METHOD, {}, DISP_E_UNKNOWNNAME},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(BStr(c.name).ToUtf8() + " flags " + std::to_string(c.flags) + " with " +
                     std::to_string(c.arguments.size()));
        EXPECT_EQ(Call(*dispatch, c.name, c.flags, c.arguments).hr, c.answer);
    }
    // What the puts left behind, read back through the same interface.
    EXPECT_EQ(GetLong(*dispatch, u"splash"), 1);
    // The text "0" was converted to a number before it was stored; taken as a non-empty string it
    // would have counted as true.
    EXPECT_EQ(GetLong(*dispatch, u"cooperativeMode"), 0);
    // Without a player there is nothing to pause, so the accepted put of 1 leaves no trace.
    EXPECT_EQ(GetLong(*dispatch, u"pause"), 0);
}

TEST_F(ControlInAPage, ItDescribesItselfFromItsTables)
{
    ASSERT_TRUE(Create());
    ComPtr<IProvideClassInfo2> info;
    ASSERT_EQ(control.As(IID_IProvideClassInfo2, info), S_OK);
    Guid events;
    ASSERT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events), S_OK);
    // A container that asks for the default source interface gets the same one that Embed()
    // connects its sink to.
    EXPECT_TRUE(events == DIID__TuvikClientEvents2);
    ComPtr<ISupportErrorInfo> errors;
    ASSERT_EQ(control.As(IID_ISupportErrorInfo, errors), S_OK);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_ITuvikClient2), S_OK);
    // Rich error information is promised for the control's own interface and not for the generic
    // IDispatch.
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    Guid clsid;
    ASSERT_EQ(control->GetUserClassID(&clsid), S_OK);
    EXPECT_TRUE(clsid == CLSID_TuvikClient2);
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(control.As(IID_IConnectionPointContainer, container), S_OK);
    ComPtr<IConnectionPoint> none;
    // The container hands out a point for its event interface, and a different interface ID is
    // answered with an error instead of a null pointer and S_OK.
    EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, none.Put()), CONNECT_E_NOCONNECTION);
}

TEST_F(ControlInAPage, ThePropertyBagIsReadAndNothingIsWrittenBack)
{
    ASSERT_TRUE(Create());
    // The bag mixes spellings and types on purpose: names in other cases, a boolean as text, a
    // number for the source and a 5000-character colour. Load must still succeed and apply the
    // values it can use.
    ComPtr<PropertyBag> bag = Bag({{u"splash", Text(u"false")},
                                   {u"CooperativeMode", Variant(false)},
                                   {u"SOURCE", Variant(3.5)},
                                   {u"BorderColor", Text(std::u16string(5000, u'9'))}});
    ComPtr<IPersistPropertyBag> persistence;
    ASSERT_EQ(control.As(IID_IPersistPropertyBag, persistence), S_OK);
    ASSERT_EQ(persistence->Load(bag.Get(), nullptr), S_OK);
    EXPECT_EQ(GetLong(*dispatch, u"splash"), 0);
    EXPECT_EQ(GetLong(*dispatch, u"cooperativeMode"), 0);
    ComPtr<PropertyBag> saved = PropertyBag::Create();
    // The last argument asks for all properties to be saved, not just changed ones, and the bag
    // must stay empty even then.
    EXPECT_EQ(persistence->Save(saved.Get(), 1, 1), S_OK);
    EXPECT_EQ(saved->Count(), 0u);
    // The same bag makes a second control the same.
    ComPtr<IOleObject> second;
    ASSERT_EQ(CoCreateInstance(CLSID_TuvikClient2, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, second.PutVoid()),
              S_OK);
    ComPtr<IPersistPropertyBag> secondPersistence;
    ASSERT_EQ(second.As(IID_IPersistPropertyBag, secondPersistence), S_OK);
    // Reuses the bag that the first control has read, so loading must not have altered or used up
    // its values.
    ASSERT_EQ(secondPersistence->Load(bag.Get(), nullptr), S_OK);
    ComPtr<IDispatch> secondDispatch;
    ASSERT_EQ(second.As(IID_IDispatch, secondDispatch), S_OK);
    EXPECT_EQ(GetLong(*secondDispatch, u"splash"), 0);
}

TEST_F(ControlInAPage, APresentationOverTheNetworkPlaysAndTalksBack)
{
    TempDirectory folder;
    LoopbackHttpServer server;
    // Only the presentation is served. The page address below merely acts as the base for the
    // relative source: "echoing.qx" next to /show/page.html becomes /show/echoing.qx.
    server.Serve("/show/echoing.qx", LoopbackHttpServer::Body(ReadFileBytes(CopyEchoingPresentation(folder.GetPath()))));
    ASSERT_TRUE(Create());
    std::u16string pageUrl;
    ASSERT_TRUE(TryUtf8ToUtf16(server.UrlFor("/show/page.html"), pageUrl));
    Embed(pageUrl, Bag({{u"SOURCE", Text(u"echoing.qx")}}));

    // Waits for either of two outcomes, so that a run that ends with the second one fails at the
    // next line instead of using up the full waiting time.
    ASSERT_TRUE(PumpUntil([&] { return HasEvent(kEventProgress, {"3", "100"}) || HasEvent(kEventProgress, {"4", "0"}); }));
    ASSERT_TRUE(HasEvent(kEventProgress, {"3", "100"}));
    EXPECT_EQ(sink->events.front().id, kEventProgress);
    EXPECT_FALSE(sink->firedElsewhere);
    EXPECT_EQ(GetLong(*dispatch, u"state"), 2);
    ASSERT_TRUE(PumpUntil([&] { return !site->Lines().empty(); }));
    EXPECT_EQ(site->Lines().front(), "output: echo ready");

    // What the control shows, read by its container.
    ComPtr<IViewObject> view;
    ASSERT_EQ(control.As(IID_IViewObject, view), S_OK);
    int64_t frames = 0;
    // Loading can finish before a frame is on screen. Drawing is tested only after the count has
    // moved above 0.
    ASSERT_TRUE(PumpUntil([&] { return view->GetDrawCount(&frames) == S_OK && frames > 0; }));
    // Four bytes a pixel. The first Draw below is told one byte less than that and must refuse.
    std::vector<uint8_t> pixels(size_t(kEchoingPresentationWidth) * kEchoingPresentationHeight * 4u);
    EXPECT_EQ(view->Draw(kEchoingPresentationWidth, kEchoingPresentationHeight, pixels.data(), pixels.size() - 1),
              E_INVALIDARG);
    EXPECT_EQ(view->Draw(0, kEchoingPresentationHeight, pixels.data(), pixels.size()), E_INVALIDARG);
    EXPECT_EQ(view->Draw(kEchoingPresentationWidth, kEchoingPresentationHeight, nullptr, pixels.size()), E_POINTER);
    EXPECT_EQ(view->Draw(kEchoingPresentationWidth, kEchoingPresentationHeight, pixels.data(), pixels.size()), S_OK);
    // The frame is drawn, opaque.
    EXPECT_EQ(pixels[3], 255);

    EXPECT_EQ(Call(*dispatch, u"pause", DISPATCH_PROPERTYPUT, {Variant(int32_t{1})}).hr, S_FALSE);
    // The put merely passes on the request; the state changes from 2 to 3 while the UI thread is
    // pumped, and goes back to 2 once pause is cleared.
    ASSERT_TRUE(PumpUntil([&] { return GetLong(*dispatch, u"state") == 3; }));
    EXPECT_EQ(GetLong(*dispatch, u"pause"), 1);
    Call(*dispatch, u"pause", DISPATCH_PROPERTYPUT, {Variant(int32_t{0})});
    ASSERT_TRUE(PumpUntil([&] { return GetLong(*dispatch, u"state") == 2; }));

    EXPECT_EQ(Call(*dispatch, u"internalCommand", DISPATCH_METHOD, {Text(u"wave"), Text(u"twice")}).hr, S_FALSE);
    // The presentation sends the command back with "echo " in front and the argument unchanged,
    // which proves the way in and the way out in one step.
    ASSERT_TRUE(PumpUntil([&] { return HasEvent(kEventExternalCommand, {"echo wave", "twice"}); }));

    // Once disconnected, a sink hears nothing more; one still connected does.
    ComPtr<RecordingEventSink> second = RecordingEventSink::Create();
    uint32_t secondCookie = 0;
    // The second sink connects before the first one leaves, and serves as the signal that the next
    // event has been fired.
    ASSERT_EQ(point->Advise(second.Get(), &secondCookie), S_OK);
    ASSERT_EQ(point->Unadvise(cookie), S_OK);
    const size_t heard = sink->events.size();
    Call(*dispatch, u"internalCommand", DISPATCH_METHOD, {Text(u"again"), Text(u"")});
    ASSERT_TRUE(PumpUntil([&] { return !second->events.empty(); }));
    EXPECT_EQ(second->events.back().arguments, (Lines{"echo again", ""}));
    // Can be checked without a further wait, because the second sink has already received the
    // event that the first one must not get.
    EXPECT_EQ(sink->events.size(), heard);
    // One request for the whole test: the presentation was fetched once and the page address was
    // not fetched.
    EXPECT_EQ(server.GetRequests().size(), 1u);
}

TEST_F(ControlInAPage, ANetworkPageNamesNoFileAndTheLibraryStaysInUseWhileTheControlLives)
{
    TempDirectory folder;
    const std::filesystem::path show = CopyEchoingPresentation(folder.GetPath());
    ASSERT_TRUE(Create());
    // The file exists and could be played, so the refusal is due to the page coming from the
    // network while its source is a local file.
    Embed(u"http://127.0.0.1:9/page.html", Bag({{u"SOURCE", Text(u"file://" + std::u16string(show.u16string()))}}));
    // The player is made once the control's worker thread hands it over;
    // the refused source is then the control's fatal error.
    ComPtr<IViewObject> view;
    ASSERT_EQ(control.As(IID_IViewObject, view), S_OK);
    int64_t frames = 0;
    // GetDrawCount turns to E_FAIL once the control has failed, which makes it the signal to wait
    // for here.
    ASSERT_TRUE(PumpUntil([&] { return view->GetDrawCount(&frames) == E_FAIL; }));
    EXPECT_FALSE(HasEvent(kEventProgress, {"3", "100"}));
    // Its player is gone.
    EXPECT_EQ(Call(*dispatch, u"load", DISPATCH_METHOD, {Text(u"file:///etc/passwd")}).hr, S_FALSE);
    int32_t untouched = 77;
    ComPtr<ITuvikClient2> dual;
    ASSERT_EQ(control.As(IID_ITuvikClient2, dual), S_OK);
    // Called through the dual interface rather than by name, so the test can see that the output
    // is left alone: S_OK, but 77 is still there.
    EXPECT_EQ(dual->get_state(&untouched), S_OK);
    EXPECT_EQ(untouched, 77);
    // Interface pointers count as use of the library, so this one has to go before the unload
    // check at the end can answer S_OK.
    dual.Reset();
    // Failed, the control draws no more frames: its view is its error page.
    uint8_t pixel[4] = {};
    EXPECT_EQ(view->Draw(1, 1, pixel, sizeof pixel), S_OK);
    const SplashPicture splash;
    // The error page is compared with the splash picture's corner colour. The buffer holds red in
    // byte 0 and blue in byte 2.
    EXPECT_EQ(pixel[0], ColorRefRed(splash.GetCornerColor()));
    EXPECT_EQ(pixel[2], ColorRefBlue(splash.GetCornerColor()));
    view.Reset();

    void* library = LoadServerLibrary(TUVIK_ENGINE_LIBRARY_PATH);
    ASSERT_NE(library, nullptr);
    // Asks the library directly whether it is still in use, the question COM puts to a server
    // before it unloads it.
    auto canUnload = reinterpret_cast<DllCanUnloadNowFunction>(ServerLibraryEntry(library, "DllCanUnloadNow"));
    ASSERT_NE(canUnload, nullptr);
    EXPECT_EQ(canUnload(), S_FALSE);
    // Close comes first so that the control lets go of its site and player; the remaining pointers
    // are released after it. The site and the sink are the test's own objects and may stay.
    control->Close(OLECLOSE_NOSAVE);
    point.Reset();
    dispatch.Reset();
    control.Reset();
    EXPECT_EQ(canUnload(), S_OK);
}

TEST_F(ControlInAPage, RegistrationWritesTheControlsKeys)
{
    const std::string classKey = "CLSID\\" + GuidText(CLSID_TuvikClient2);
    const std::string library = TUVIK_ENGINE_LIBRARY_PATH;
    const std::string category = GuidText(CATID_TuvikControls);
    struct Key {
        std::string path;
        const char* valueName;
        std::string text;
    };
    // A key can appear in several rows, as one row checks one value. In the icon entry the
    // negative number selects a resource by its ID, not by its position.
    const Key keys[] = {
        {classKey, "", "Tuvik Client ActiveX Control"},
        {classKey + "\\InprocServer32", "", library},
        {classKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {classKey + "\\ProgID", "", "Tuvik.ClientActiveX.1"},
        {classKey + "\\VersionIndependentProgID", "", "Tuvik.ClientActiveX"},
        {classKey + "\\TypeLib", "", GuidText(LIBID_TUVIKCLIENTPROJECTLib2)},
        {classKey + "\\MiscStatus\\1", "", "131473"},
        {classKey + "\\Version", "", "2.0"},
        {classKey + "\\ToolboxBitmap32", "", library + ", 101"},
        {classKey + "\\Implemented Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}", "", ""},
        {classKey + "\\Implemented Categories\\{7DD95802-9882-11CF-9FA9-00AA006C42C4}", "", ""},
        {classKey + "\\Implemented Categories\\" + category, "", ""},
        {"Component Categories\\" + category, "409", "Tuvik"},
        {"Tuvik.ClientActiveX\\CurVer", "", "Tuvik.ClientActiveX.1"},
        {".qx", "", "Tuvik.MediaFile"},
        {"Tuvik.MediaFile\\DefaultIcon", "", library + ",-102"},
    };
    // A missing key is given a text that no row expects, so it fails the comparison and is easy to
    // recognise in the output.
    for (const Key& key : keys)
        EXPECT_EQ(GetClassesRootText(key.path, key.valueName).value_or("(missing)"), key.text) << key.path;
    ASSERT_EQ(UnregisterServer(TUVIK_ENGINE_LIBRARY_PATH), S_OK);
    // The file type has to go along with the class, or the system would keep a .qx association
    // that leads nowhere.
    EXPECT_FALSE(GetClassesRootText(".qx", ""));
    EXPECT_FALSE(GetClassesRootText(classKey, ""));
    // The category may hold other controls of the system: it stays.
    EXPECT_EQ(GetClassesRootText("Component Categories\\" + category, "409").value_or(""), "Tuvik");
}

TEST_F(ControlInAPage, UnregisteringRemovesTheClass)
{
    ASSERT_EQ(UnregisterServer(TUVIK_ENGINE_LIBRARY_PATH), S_OK);
    Guid clsid;
    // Both the plain and the versioned ProgID must be gone, since a page may use either.
    EXPECT_EQ(CLSIDFromProgID(u"Tuvik.ClientActiveX", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromProgID(u"Tuvik.ClientActiveX.1", &clsid), CO_E_CLASSSTRING);
    // Fails at the ProgID lookup, so the control pointer stays null and the fixture's destructor
    // has nothing to close.
    EXPECT_FALSE(Create());
}

} // namespace
