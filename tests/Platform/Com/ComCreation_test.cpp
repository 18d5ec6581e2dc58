/*
 * Drives class creation end to end: a server library registers itself, CLSIDFromProgID and
 * CoCreateInstance find it through the stored keys, and the objects made are then called. The
 * fixture registers nothing by itself, so each test starts with Register() before it looks
 * anything up. Lifetimes are judged by asking the library's own DllCanUnloadNow, which answers
 * S_FALSE while an object, a factory or a lock holds it. Failure tests write keys by hand to reach
 * one particular error code at a time.
 */
#include "Platform/Com/ClassFactory.h"
#include "Platform/Com/ClassesRootText.h"
#include "Platform/Com/ComCreation.h"
#include "Platform/Com/ComPtr.h"
#include "Platform/Com/ComResults.h"
#include "Platform/Com/GuidText.h"
#include "Platform/Com/PropertyBag.h"
#include "Platform/Com/ServerLibrary.h"
#include "Client/Support/SelfRegistration.h"
#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/TestCounter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const kServerPath = TUVIK_TEST_COM_SERVER_PATH;

// The key has no trailing separator, so callers append "\\InprocServer32" themselves.
std::string ClassKey(const Guid& clsid)
{
    return "CLSID\\" + GuidText(clsid);
}

// What the server library itself answers, past the COM layer.
HRESULT ServerCanUnloadNow()
{
    void* library = LoadServerLibrary(kServerPath);
    const auto entry = reinterpret_cast<DllCanUnloadNowFunction>(ServerLibraryEntry(library, "DllCanUnloadNow"));
    // E_UNEXPECTED is neither S_OK nor S_FALSE, so a missing entry point fails a test whichever of
    // the two it expects.
    return entry ? entry() : E_UNEXPECTED;
}

class ComCreationTest : public ::testing::Test {
protected:
    // ASSERT_EQ needs a function that returns void. It leaves Register alone on failure: the test
    // is marked failed, but its body goes on.
    void Register() { ASSERT_EQ(RegisterServer(kServerPath), S_OK); }

    // Asks for IDispatch, which is enough to call the object late bound. The context is a
    // parameter so that the table of failures can ask for a kind of server other than an
    // in-process one.
    HRESULT Create(const Guid& clsid, ComPtr<IDispatch>& object, uint32_t context = CLSCTX_INPROC_SERVER)
    {
        return CoCreateInstance(clsid, nullptr, context, IID_IDispatch, object.PutVoid());
    }

    // Built before the test body and destroyed after it, so its scope spans all registrations a
    // test makes. Its path also serves as the directory for a file that does not exist.
    ScopedTuvikRoot root_;
};

TEST_F(ComCreationTest, AClassRegisteredByItsServerIsCreatedByProgIdThroughTheLoadedLibrary)
{
    Register();
    Guid clsid;
    ASSERT_EQ(CLSIDFromProgID(u"Tuvik.TestCounter.1", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TestCounter);
    // The name without a version, in lower case, must lead to the same class, so the lookup
    // disregards case.
    ASSERT_EQ(CLSIDFromProgID(u"tuvik.testcounter", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TestCounter);

    // Taken as a baseline instead of assuming zero, so counters left alive elsewhere in this
    // program do not matter.
    const int localCounters = TestCounter::LiveCount();
    ComPtr<IDispatch> counter;
    ASSERT_EQ(Create(clsid, counter), S_OK);
    ASSERT_TRUE(counter);
    // The object lives in the server library, not in this program.
    EXPECT_EQ(TestCounter::LiveCount(), localCounters);
    EXPECT_EQ(ServerCanUnloadNow(), S_FALSE);

    // The text "41" must be converted to a number by Invoke. The direct add(1) below then brings
    // the total to 42, which proves that both interfaces reach the same object.
    Variant amount(u"41");
    DISPPARAMS params{&amount, nullptr, 1, 0};
    ASSERT_EQ(counter->Invoke(kCounterAdd, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
    ComPtr<ITestCounter> direct;
    ASSERT_EQ(counter.As(IID_ITestCounter, direct), S_OK);
    ASSERT_EQ(direct->add(1), S_OK);
    int32_t total = 0;
    ASSERT_EQ(direct->get_total(&total), S_OK);
    EXPECT_EQ(total, 42);

    // Both pointers hold the object, so both must go before the server can answer S_OK.
    counter.Reset();
    direct.Reset();
    EXPECT_EQ(ServerCanUnloadNow(), S_OK);
}

TEST_F(ComCreationTest, TheServerWritesItsTypeLibraryKeysFromItsTablesAndRemovesThem)
{
    Register();
    // Below this key come the version, then the locale number, then the platform, whose value is
    // the path of the library.
    const std::string library = "TypeLib\\" + GuidText(LIBID_TestCounter);
    EXPECT_EQ(GetClassesRootText(library + "\\1.0", ""), "Tuvik Test Counter 1.0 Type Library");
    EXPECT_EQ(GetClassesRootText(library + "\\1.0\\0\\linux", ""), std::string(kServerPath));
    EXPECT_EQ(GetClassesRootText(library + "\\1.0\\FLAGS", ""), "0");
    const std::string iface = "Interface\\" + GuidText(IID_ITestCounter);
    EXPECT_EQ(GetClassesRootText(iface, ""), "ITestCounter");
    EXPECT_EQ(GetClassesRootText(iface + "\\TypeLib", ""), GuidText(LIBID_TestCounter));
    EXPECT_EQ(GetClassesRootText(iface + "\\TypeLib", "Version"), "1.0");
    EXPECT_EQ(GetClassesRootText("Interface\\" + GuidText(DIID_TestCounterEvents), ""), "_TestCounterEvents");

    ASSERT_EQ(UnregisterServer(kServerPath), S_OK);
    // A value that is gone tests false here, which is how removal is told from a changed text.
    EXPECT_FALSE(GetClassesRootText(library + "\\1.0", ""));
    EXPECT_FALSE(GetClassesRootText(iface, ""));
    Guid clsid;
    EXPECT_EQ(CLSIDFromProgID(u"Tuvik.TestCounter.1", &clsid), CO_E_CLASSSTRING);
    // After removal the two routes fail differently: a name gives CO_E_CLASSSTRING, while a class
    // id gives REGDB_E_CLASSNOTREG.
    ComPtr<IDispatch> counter;
    EXPECT_EQ(Create(CLSID_TestCounter, counter), REGDB_E_CLASSNOTREG);
}

TEST_F(ComCreationTest, ProgIdsThatNameNoClassAreRefused)
{
    Register();
    // The name exists and has a CLSID key, but the text in it does not parse as a class id.
    ASSERT_TRUE(SetClassesRootText("Broken.Class\\CLSID", "", "{not a class}"));
    // Besides plain unknown names, these try key separators that would step into another key, the
    // name of the CLSID branch itself, and a lone surrogate, which has no valid UTF-8 form.
    const char16_t* const cases[] = {u"Tuvik.Missing", u"", u"Tuvik\\TestCounter.1", u"CLSID", u"Broken.Class",
                                     u"Tuvik.TestCounter.1\\CLSID", u"\xD800"};
    for (const char16_t* progId : cases) {
        // Starts with a recognisable value to show that a refused lookup leaves the caller's id
        // untouched.
        Guid clsid(1, 2, 3, 4);
        EXPECT_EQ(CLSIDFromProgID(progId, &clsid), CO_E_CLASSSTRING) << BStr(progId).ToUtf8();
        EXPECT_EQ(clsid, Guid(1, 2, 3, 4));
    }
    Guid clsid;
    EXPECT_EQ(CLSIDFromProgID(nullptr, &clsid), E_POINTER);
    // The name is a registered one, so the null output is the sole reason for the refusal.
    EXPECT_EQ(CLSIDFromProgID(u"Tuvik.TestCounter", nullptr), E_POINTER);
}

TEST_F(ComCreationTest, EachWayAServerCannotBeReachedHasItsOwnCode)
{
    Register();
    ASSERT_EQ(RegisterServer(TUVIK_TEST_SERVER_PATH), S_OK);  // a server without DllGetClassObject
    // No key is written for this id below, so it must match the class that the second server
    // registers for itself.
    const Guid entrylessClass(0x1A2B3C4D, 0x5E6F7081, 0x92A3B4C5, 0xD6E7F809);
    const Guid relative(0x600D0001, 0, 0, 1);
    const Guid dotted(0x600D0002, 0, 0, 1);
    const Guid missingFile(0x600D0003, 0, 0, 1);
    const Guid notServed(0x600D0004, 0, 0, 1);
    const Guid emptyPath(0x600D0005, 0, 0, 1);
    const Guid unregistered(0x600D0006, 0, 0, 1);
    // A bare file name would be left to the loader's search, and a dotted one depends on the
    // working directory. Both must end in E_ACCESSDENIED, not in a module that is not found.
    ASSERT_TRUE(SetClassesRootText(ClassKey(relative) + "\\InprocServer32", "", "libtuvik_test_com_server.so"));
    ASSERT_TRUE(SetClassesRootText(ClassKey(dotted) + "\\InprocServer32", "", "./libtuvik_test_com_server.so"));
    // The path is absolute, so it gets past the refusal of relative paths and fails on the absent
    // file.
    ASSERT_TRUE(SetClassesRootText(ClassKey(missingFile) + "\\InprocServer32", "",
                                   root_.GetPath().string() + "/no-such-server.so"));
    // The library and its entry point are real, so the refusal has to come from the server, which
    // does not know this class.
    ASSERT_TRUE(SetClassesRootText(ClassKey(notServed) + "\\InprocServer32", "", kServerPath));
    ASSERT_TRUE(SetClassesRootText(ClassKey(emptyPath) + "\\InprocServer32", "", ""));
    // The rows follow the steps of a creation: context, registration, path, loading, entry point,
    // class. The out-of-process row uses a registered class, so its context alone causes the
    // refusal.
    const struct {
        const char* label;
        Guid clsid;
        uint32_t context;
        HRESULT result;
    } cases[] = {
        {"registered", CLSID_TestCounter, CLSCTX_INPROC_SERVER, S_OK},
        {"out of process only", CLSID_TestCounter, 0x4, REGDB_E_CLASSNOTREG},
        {"unregistered", unregistered, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
        {"empty path", emptyPath, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
        {"relative path", relative, CLSCTX_INPROC_SERVER, E_ACCESSDENIED},
        {"dotted path", dotted, CLSCTX_INPROC_SERVER, E_ACCESSDENIED},
        {"missing file", missingFile, CLSCTX_INPROC_SERVER, HResultFromSystemError(kErrorModuleNotFound)},
        {"no entry point", entrylessClass, CLSCTX_INPROC_SERVER, CO_E_ERRORINDLL},
        {"class not served", notServed, CLSCTX_INPROC_SERVER, CLASS_E_CLASSNOTAVAILABLE},
    };
    for (const auto& test : cases) {
        ComPtr<IDispatch> object;
        EXPECT_EQ(Create(test.clsid, object, test.context), test.result) << test.label;
        // The pointer must be set exactly when the call succeeds, so no failure may leave an
        // object behind.
        EXPECT_EQ(static_cast<bool>(object), test.result == S_OK) << test.label;
    }
}

TEST_F(ComCreationTest, TheFactoryRefusesAggregationAndUnknownInterfaces)
{
    Register();
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_TestCounter, CLSCTX_INPROC_SERVER, IID_IClassFactory, factory.PutVoid()), S_OK);
    ComPtr<IUnknown> outer;
    // Aggregation needs some non-null outer object, and the factory itself will do.
    ASSERT_EQ(factory->QueryInterface(IID_IUnknown, outer.PutVoid()), S_OK);
    ComPtr<IUnknown> object;
    // IID_IUnknown is what an aggregating caller has to ask for, so the refusal is about the outer
    // object and not about the interface.
    EXPECT_EQ(factory->CreateInstance(outer.Get(), IID_IUnknown, object.PutVoid()), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPropertyBag, object.PutVoid()), E_NOINTERFACE);
    EXPECT_FALSE(object);
    // The factory and a lock hold the server; the refused objects do not.
    EXPECT_EQ(ServerCanUnloadNow(), S_FALSE);
    // This is a second reference to the factory. Were it kept, the factory would outlive the Reset
    // below and hide whether the lock alone holds the server.
    outer.Reset();
    ASSERT_EQ(factory->LockServer(1), S_OK);
    factory.Reset();
    EXPECT_EQ(ServerCanUnloadNow(), S_FALSE);
    // The lock belongs to the server and not to one factory, so a new factory can undo what the
    // first one locked.
    ASSERT_EQ(CoGetClassObject(CLSID_TestCounter, CLSCTX_INPROC_SERVER, IID_IClassFactory, factory.PutVoid()), S_OK);
    ASSERT_EQ(factory->LockServer(0), S_OK);
    factory.Reset();
    EXPECT_EQ(ServerCanUnloadNow(), S_OK);
}

}  // namespace
