/*
 * Checks how a counter's events reach the sinks connected to it. The fixture takes the counter's
 * connection point and makes two sinks that write to one shared log, so a single comparison shows
 * who was called, in which order and with what. Calling add or Reset on the counter fires the
 * event. A sink records the call first and then runs its onEvent hook, which lets tests disconnect
 * sinks or throw while the firing is still under way.
 */
#include "Platform/Com/ComResults.h"
#include "tests/support/TestCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A sink that records each event as "id(arguments)" and may act inside it.
class RecordingSink final : public IDispatch {
public:
    // The log is kept by reference and must outlive the sink. Sharing one between sinks is what
    // makes their relative order visible.
    explicit RecordingSink(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}

    HRESULT QueryInterface(const Guid& iid, void** object) override
    {
        // The event interface's own id is not listed, so these sinks connect on the strength of
        // IDispatch alone.
        return QueryInterfaceFrom(iid, object, {{&IID_IDispatch, static_cast<IDispatch*>(this)}});
    }
    uint32_t AddRef() override { return references_.Increment(); }
    uint32_t Release() override { return references_.ReleaseOwner(this); }
    HRESULT GetTypeInfoCount(uint32_t*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(uint32_t, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(const Guid&, const char16_t* const*, uint32_t, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID member, const Guid& iid, LCID locale, uint16_t flags, DISPPARAMS* params, VARIANT*,
                   EXCEPINFO*, uint32_t*) override
    {
        std::string entry = name_ + ":" + std::to_string(member) + "(";
        // Arguments arrive last first.
        for (uint32_t i = params->cArgs; i-- > 0;) {
            const VARIANT& value = params->rgvarg[i];
            // Quotes make an empty text visible, and an unexpected type shows up as "vt" with its
            // number instead of being misread.
            entry += value.vt == VT_I4 ? std::to_string(value.lVal)
                     : value.vt == VT_BSTR ? "'" + BStr(BStrView(value.bstrVal)).ToUtf8() + "'"
                                           : "vt" + std::to_string(value.vt);
            if (i != 0)
                entry += ",";
        }
        entry += ")";
        // A call with wrong surroundings is marked in the log, so the comparison in the test fails
        // without a check of its own.
        if (iid != IID_NULL || locale != LOCALE_USER_DEFAULT || flags != DISPATCH_METHOD || params->cNamedArgs != 0)
            entry += " malformed";
        // Recorded before the hook runs, so the entry stays even when the hook throws or
        // disconnects this sink.
        log_.push_back(entry);
        if (onEvent)
            onEvent();
        return E_FAIL;  // ignored by the firing
    }

    // Left empty, the sink just records. Tests set it after creation, often because the hook needs
    // a cookie that exists only once the sink is connected.
    std::function<void()> onEvent;

private:
    // The private destructor keeps sinks off the stack and away from a direct delete, so their
    // life ends through the reference count, which needs friendship for that.
    friend class ::ComRefCount;
    ~RecordingSink() = default;

    ComRefCount references_;
    std::vector<std::string>& log_;
    std::string name_;
};

class ConnectionPointTest : public ::testing::Test {
protected:
    // The container pointer is needed only to find the point and is dropped here, while counter_
    // and point_ stay for the test. EXPECT is used because ASSERT cannot be used in a constructor.
    ConnectionPointTest()
    {
        EXPECT_EQ(TestCounter::Create(IID_ITestCounter, counter_.PutVoid()), S_OK);
        ComPtr<IConnectionPointContainer> container;
        EXPECT_EQ(counter_.As(IID_IConnectionPointContainer, container), S_OK);
        EXPECT_EQ(container->FindConnectionPoint(DIID_TestCounterEvents, point_.Put()), S_OK);
    }

    ComPtr<RecordingSink> NewSink(const std::string& name) { return ComPtr<RecordingSink>(new RecordingSink(log_, name)); }

    // Sinks "a" and "b", connected in that order; their cookies.
    std::pair<uint32_t, uint32_t> AdviseBoth()
    {
        // Connected in a statement of its own, so that "a" clearly comes before "b". The tests
        // rely on that order.
        const uint32_t firstCookie = Advise(first_);
        return {firstCookie, Advise(second_)};
    }

    uint32_t Advise(const ComPtr<RecordingSink>& sink)
    {
        uint32_t cookie = 0;
        EXPECT_EQ(point_->Advise(sink.Get(), &cookie), S_OK);
        return cookie;
    }

    // Declared before the sinks and the connection point, so it is built first and destroyed last.
    // Sinks hold a reference to it and may live until the point lets them go.
    std::vector<std::string> log_;
    ComPtr<ITestCounter> counter_;
    ComPtr<IConnectionPoint> point_;
    const ComPtr<RecordingSink> first_ = NewSink("a");
    const ComPtr<RecordingSink> second_ = NewSink("b");
};

TEST_F(ConnectionPointTest, FiresToEverySinkInConnectionOrderWithArgumentsLastFirst)
{
    const auto [firstCookie, secondCookie] = AdviseBoth();
    EXPECT_NE(firstCookie, 0u);
    EXPECT_NE(firstCookie, secondCookie);
    ASSERT_EQ(counter_->add(5), S_OK);
    // The first argument is the running total after the add.
    EXPECT_EQ(log_, (std::vector<std::string>{"a:1(5,'')", "b:1(5,'')"}));

    Guid iid;
    ASSERT_EQ(point_->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, DIID_TestCounterEvents);
}

TEST_F(ConnectionPointTest, UnadviseStopsOneSinkAndCookiesAreNeverReused)
{
    const uint32_t firstCookie = AdviseBoth().first;
    ASSERT_EQ(point_->Unadvise(firstCookie), S_OK);
    // A used cookie, zero and a number that was not handed out get the same answer.
    EXPECT_EQ(point_->Unadvise(firstCookie), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point_->Unadvise(0), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point_->Unadvise(12345), CONNECT_E_NOCONNECTION);
    counter_->add(1);
    EXPECT_EQ(log_, (std::vector<std::string>{"b:1(1,'')"}));
    const uint32_t again = Advise(first_);
    // The same sink gets a new cookie, so an old one that somebody kept cannot cut off the later
    // connection.
    EXPECT_NE(again, firstCookie);
}

TEST_F(ConnectionPointTest, ASinkThatUnadvisesInsideTheEventLetsTheOthersHearIt)
{
    const uint32_t firstCookie = AdviseBoth().first;
    // Removes the sink while the firing is still walking its connections. "b" must not be skipped,
    // and from the next event on it is alone: the totals are 2 for both and then 2 + 3 = 5 for
    // "b".
    first_->onEvent = [this, firstCookie] { EXPECT_EQ(point_->Unadvise(firstCookie), S_OK); };
    counter_->add(2);
    counter_->add(3);
    EXPECT_EQ(log_, (std::vector<std::string>{"a:1(2,'')", "b:1(2,'')", "b:1(5,'')"}));
}

TEST_F(ConnectionPointTest, ASinkUnadvisedByAnEarlierOneIsNotCalledAfterwards)
{
    const uint32_t secondCookie = AdviseBoth().second;
    // "a" disconnects "b" before its turn. A firing that called everyone connected at its start
    // would still log "b", so the connection has to be checked again before the call.
    first_->onEvent = [this, secondCookie] { point_->Unadvise(secondCookie); };
    counter_->add(4);
    EXPECT_EQ(log_, (std::vector<std::string>{"a:1(4,'')"}));
}

TEST_F(ConnectionPointTest, TheLastSinkReleasedInsideItsOwnEventStaysAliveForTheCall)
{
    ComPtr<RecordingSink> only = NewSink("a");
    const uint32_t cookie = Advise(only);
    // Valid only while the point holds its reference, so it must not be used after the first add.
    RecordingSink* raw = only.Get();
    only.Reset();  // the point holds the only reference now
    // Disconnecting drops that last reference while Invoke is still running. The firing needs a
    // reference of its own, or the sink and this very hook would be destroyed during the call. The
    // second add then shows that the sink is gone.
    raw->onEvent = [this, cookie] { point_->Unadvise(cookie); };
    counter_->add(1);
    counter_->add(1);
    EXPECT_EQ(log_, (std::vector<std::string>{"a:1(1,'')"}));
}

TEST_F(ConnectionPointTest, ASinkThatThrowsDoesNotStopTheEvent)
{
    AdviseBoth();
    // The exception leaves Invoke after the entry was logged. The firing has to stop it there for
    // "b" to be called and for add to return.
    first_->onEvent = [] { throw std::runtime_error("a sink that fails"); };
    counter_->add(6);
    EXPECT_EQ(log_, (std::vector<std::string>{"a:1(6,'')", "b:1(6,'')"}));
}

TEST_F(ConnectionPointTest, RefusesSinksWithoutADispatchInterface)
{
    // Starts at a value other than zero, so the last check proves that a refused Advise clears the
    // cookie.
    uint32_t cookie = 99;
    EXPECT_EQ(point_->Advise(nullptr, &cookie), E_POINTER);
    // An object with neither the event interface nor IDispatch.
    struct Plain final : IUnknown {
        HRESULT QueryInterface(const Guid& iid, void** object) override
        {
            return QueryInterfaceFrom(iid, object, {{&IID_IUnknown, this}});
        }
        // Fixed counts are enough because the object lives on the stack and its scope, not its
        // references, ends its life.
        uint32_t AddRef() override { return 2; }
        uint32_t Release() override { return 1; }
    } plain;
    EXPECT_EQ(point_->Advise(&plain, &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);
}

TEST_F(ConnectionPointTest, EventsWithoutArgumentsAndDisconnectAll)
{
    Advise(first_);
    // The cast is valid because the fixture created this object from the class linked into this
    // program. Reset below is then the counter's own method, not the smart pointer's.
    TestCounter& counter = static_cast<TestCounter&>(*counter_.Get());
    counter.Reset();
    EXPECT_EQ(log_, (std::vector<std::string>{"a:2()"}));
    EXPECT_EQ(counter.Events().ConnectionCount(), 1u);
    counter.Events().DisconnectAll();
    EXPECT_EQ(counter.Events().ConnectionCount(), 0u);
    // Fires again with nobody connected, so the log must stay at one entry.
    counter.Reset();
    EXPECT_EQ(log_.size(), 1u);
}

}  // namespace
