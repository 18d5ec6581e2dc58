/*
 * Checks the lifetime and identity rules of objects created directly in this program, with no
 * registration or library loading. Interfaces are obtained through QueryInterface, and the results
 * are checked by reference counts, by the number of live counters and by the module's lock count.
 * Live and lock counts are compared with a baseline taken at the start of the test, so the tests
 * do not depend on what else is alive. The ComPtr and URL moniker tests cover the smart pointer's
 * counting and texts with embedded zeros.
 */
#include "Platform/Com/ComPtr.h"
#include "Platform/Com/ComResults.h"
#include "Platform/Com/OleControl.h"
#include "tests/support/TestCounter.h"

#include <gtest/gtest.h>

namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// creation the caller gets an empty pointer.
ComPtr<ITestCounter> NewCounter()
{
    ComPtr<ITestCounter> counter;
    EXPECT_EQ(TestCounter::Create(IID_ITestCounter, counter.PutVoid()), S_OK);
    return counter;
}

// COM compares objects by their IUnknown pointer, since pointers to two other interfaces of one
// object may differ.
ComPtr<IUnknown> Identity(IUnknown* object)
{
    ComPtr<IUnknown> identity;
    EXPECT_EQ(object->QueryInterface(IID_IUnknown, identity.PutVoid()), S_OK);
    return identity;
}

// The identity test pairs each entry with each other and with itself, 36 queries for six
// interfaces. An interface added to the counter is covered once it is listed here.
const Guid* const kCounterInterfaces[] = {&IID_IUnknown, &IID_IDispatch, &IID_ITestCounter,
                                          &IID_IConnectionPointContainer, &IID_IProvideClassInfo,
                                          &IID_IProvideClassInfo2};

TEST(ComObjects, EveryInterfaceLeadsBackToOneIdentityAndToEveryOther)
{
    const ComPtr<ITestCounter> counter = NewCounter();
    const ComPtr<IUnknown> identity = Identity(counter.Get());
    for (const Guid* from : kCounterInterfaces) {
        ComPtr<IUnknown> start;
        // The variable is typed IUnknown but holds the pointer for *from, so the queries below go
        // through that interface's own table of functions.
        ASSERT_EQ(counter->QueryInterface(*from, start.PutVoid()), S_OK);
        // Reflexive: an interface answers its own identifier; symmetric and
        // transitive: every other one is reachable from it, and IUnknown is
        // always the same pointer.
        for (const Guid* to : kCounterInterfaces) {
            ComPtr<IUnknown> reached;
            EXPECT_EQ(start->QueryInterface(*to, reached.PutVoid()), S_OK);
            EXPECT_TRUE(reached);
        }
        EXPECT_EQ(Identity(start.Get()).Get(), identity.Get());
    }
}

TEST(ComObjects, AnUnknownInterfaceIsRefusedWithANullPointerAndNoReference)
{
    const ComPtr<ITestCounter> counter = NewCounter();
    // AddRef returns the new count, so a count of 1 gives 2 and 2 - 1 = 1 is the count before. The
    // Release that follows restores it.
    const uint32_t before = counter->AddRef() - 1;
    counter->Release();
    // A non-null start value shows that the refusal itself writes the null.
    void* out = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(counter->QueryInterface(IID_IClassFactory, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // The interface is a supported one, so only the missing output pointer can be at fault.
    EXPECT_EQ(counter->QueryInterface(IID_ITestCounter, nullptr), E_POINTER);
    EXPECT_EQ(counter->AddRef() - 1, before);
    counter->Release();
}

TEST(ComObjects, QueriesAddReferencesAndTheLastReleaseDestroys)
{
    const int liveBefore = TestCounter::LiveCount();
    // Raw pointers keep the counts visible: creation gives 1, the query 2, AddRef 3, and the three
    // releases 2, 1 and 0. After the last one neither pointer may be used.
    ITestCounter* raw = nullptr;
    ASSERT_EQ(TestCounter::Create(IID_ITestCounter, reinterpret_cast<void**>(&raw)), S_OK);
    EXPECT_EQ(TestCounter::LiveCount(), liveBefore + 1);
    IDispatch* dispatch = nullptr;
    ASSERT_EQ(raw->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    EXPECT_EQ(raw->AddRef(), 3u);
    EXPECT_EQ(raw->Release(), 2u);
    EXPECT_EQ(dispatch->Release(), 1u);
    EXPECT_EQ(TestCounter::LiveCount(), liveBefore + 1);
    EXPECT_EQ(raw->Release(), 0u);
    EXPECT_EQ(TestCounter::LiveCount(), liveBefore);
}

TEST(ComObjects, AConnectionPointHandedOutKeepsItsContainerAlive)
{
    const int liveBefore = TestCounter::LiveCount();
    ComPtr<IConnectionPoint> point;
    {
        ComPtr<IConnectionPointContainer> container;
        // The temporary counter is gone at the end of this statement, leaving the container
        // pointer as the holder. After the block the connection point alone keeps the object
        // alive.
        ASSERT_EQ(NewCounter().As(IID_IConnectionPointContainer, container), S_OK);
        ASSERT_EQ(container->FindConnectionPoint(DIID_TestCounterEvents, point.Put()), S_OK);
    }
    EXPECT_EQ(TestCounter::LiveCount(), liveBefore + 1);
    ComPtr<IConnectionPointContainer> back;
    ASSERT_EQ(point->GetConnectionPointContainer(back.Put()), S_OK);
    ComPtr<IConnectionPoint> again;
    EXPECT_EQ(back->FindConnectionPoint(DIID_TestCounterEvents, again.Put()), S_OK);
    EXPECT_EQ(again.Get(), point.Get());
    // A failed search also empties the pointer, which held the point until now. Otherwise that
    // reference would keep the counter alive past the final check.
    EXPECT_EQ(back->FindConnectionPoint(IID_IDispatch, again.Put()), CONNECT_E_NOCONNECTION);
    EXPECT_FALSE(again);
    back.Reset();
    point.Reset();
    EXPECT_EQ(TestCounter::LiveCount(), liveBefore);
}

TEST(ComObjects, ServerObjectsHoldTheModuleUntilTheyAreGone)
{
    const uint32_t before = ServerModuleLockCount();
    {
        const ComPtr<ITestCounter> counter = NewCounter();
        // One object adds exactly one lock, and its destruction at the end of the block takes it
        // away again.
        EXPECT_EQ(ServerModuleLockCount(), before + 1);
        EXPECT_EQ(ServerModuleCanUnloadNow(), S_FALSE);
    }
    EXPECT_EQ(ServerModuleLockCount(), before);
}

TEST(ComPtr, CopiesCountMovesDoNotAndAdoptTakesTheCallersReference)
{
    ITestCounter* raw = nullptr;
    ASSERT_EQ(TestCounter::Create(IID_ITestCounter, reinterpret_cast<void**>(&raw)), S_OK);
    // Reads the count without changing it, as Release returns what is left after undoing the
    // AddRef. The object must still be held by someone when this runs.
    auto count = [raw] {
        raw->AddRef();
        return raw->Release();
    };
    // Adopting takes over the reference that Create returned. Adding another would make the count
    // 2 and leak the object.
    ComPtr<ITestCounter> owner = ComPtr<ITestCounter>::Adopt(raw);
    EXPECT_EQ(count(), 1u);
    ComPtr<ITestCounter> copy = owner;
    EXPECT_EQ(count(), 2u);
    // A move hands the reference over: the source becomes empty and the count stays at 2.
    ComPtr<ITestCounter> moved = std::move(copy);
    EXPECT_FALSE(copy);
    EXPECT_EQ(count(), 2u);
    // Both sides already hold the same object, so the reference gained and the one dropped cancel
    // out.
    moved = owner;
    EXPECT_EQ(count(), 2u);
    moved.Reset();
    EXPECT_EQ(count(), 1u);
}

}  // namespace

namespace {

TEST(UrlMoniker, AnswersItsUrlWithEmbeddedZerosAndEmptyTextsIntact)
{
    using namespace std::string_view_literals;
    // The sv suffix keeps the full length. The last text has 11 characters, but a view built from
    // a plain pointer would stop at the zero after 9.
    const std::u16string_view cases[] = {u"http://example.test/page.html"sv, u""sv, u"file:///a\0b"sv};
    for (const std::u16string_view url : cases) {
        ComPtr<IMoniker> moniker;
        ASSERT_EQ(CreateUrlMoniker(url, moniker.Put()), S_OK);
        BStr name;
        ASSERT_EQ(moniker->GetDisplayName(name.Put()), S_OK);
        EXPECT_EQ(name.View(), url);
        ComPtr<IUnknown> identity;
        EXPECT_EQ(moniker->QueryInterface(IID_IUnknown, identity.PutVoid()), S_OK);
        // The moniker has no such interface, so a query for it must be refused even though
        // IUnknown was just answered.
        EXPECT_EQ(moniker->QueryInterface(IID_IOleClientSite, identity.PutVoid()), E_NOINTERFACE);
    }
    EXPECT_EQ(CreateUrlMoniker(u"x", nullptr), E_POINTER);
}

}  // namespace
