/*
 * Implements a counter that can be called directly through ITestCounter or by dispatch id through
 * the member tables. A table entry names the member's types and a handler, which casts the object
 * pointer back to TestCounter and forwards to it. Changes made by add and Reset are announced
 * through events_, the connection point that FindConnectionPoint hands out. The interface, class
 * and library descriptions at the end of the tables tie the same data together for type
 * information.
 */
#include "tests/support/TestCounter.h"

#include "Platform/Com/ComResults.h"

#include <atomic>
#include <stdexcept>
#include <string>

namespace {

// Raised in the constructor and lowered in the destructor, so a test can see whether a counter was
// leaked. It is atomic because counters may be made and released on different threads.
std::atomic<int> liveCounters{0};

// The cast is unchecked: the object pointer given to a handler has to be the TestCounter itself,
// not one of its other interface pointers.
TestCounter& Counter(void* object)
{
    return *static_cast<TestCounter*>(object);
}

HRESULT InvokeAdd(void* object, const DispatchArguments& arguments, VARIANT*)
{
    return Counter(object).add(arguments.Long(0));
}

HRESULT InvokeGetTotal(void* object, const DispatchArguments&, VARIANT* result)
{
    int32_t total = 0;
    const HRESULT answer = Counter(object).get_total(&total);
    // A caller may pass no result slot; the total is then dropped but the HRESULT still comes
    // back.
    if (result) {
        result->vt = VT_I4;
        result->lVal = total;
    }
    return answer;
}

HRESULT InvokeGetLabel(void* object, const DispatchArguments&, VARIANT* result)
{
    if (result) {
        result->vt = VT_BSTR;
        // Detach gives up ownership of the string, so the VARIANT now owns it and whoever clears
        // the VARIANT frees it.
        result->bstrVal = BStr(Counter(object).Label()).Detach();
    }
    return S_OK;
}

HRESULT InvokePutLabel(void* object, const DispatchArguments& arguments, VARIANT*)
{
    Counter(object).SetLabel(BStrView(arguments.Text(0)));
    return S_OK;
}

// "text:number:yes|no".
HRESULT InvokeJoin(void*, const DispatchArguments& arguments, VARIANT* result)
{
    // For the arguments "a", 5 and true this builds "a:5:yes".
    std::u16string joined(BStrView(arguments.Text(0)));
    joined += u':';
    // The digits and minus sign from to_string are plain ASCII, so widening them one by one is a
    // correct conversion to UTF-16.
    for (char c : std::to_string(arguments.Long(1)))
        joined += static_cast<char16_t>(c);
    joined += arguments.Bool(2) ? u":yes" : u":no";
    if (result) {
        result->vt = VT_BSTR;
        result->bstrVal = BStr(joined).Detach();
    }
    return S_OK;
}

HRESULT InvokeEcho(void*, const DispatchArguments& arguments, VARIANT* result)
{
    return result ? VariantCopy(result, &arguments[0]) : S_OK;
}

HRESULT InvokeReset(void* object, const DispatchArguments&, VARIANT*)
{
    Counter(object).Reset();
    // S_FALSE is a success code other than S_OK, which lets a test see whether a member's exact
    // answer survives the dispatch layer.
    return S_FALSE;
}

HRESULT InvokeFail(void*, const DispatchArguments&, VARIANT* result)
{
    // The result is filled before the throw, so the exception leaves with a string already in the
    // caller's VARIANT.
    if (result) {
        result->vt = VT_BSTR;
        result->bstrVal = BStr(u"partial").Detach();
    }
    throw std::runtime_error("a member that fails");
}

// Here the two label entries share one id and differ in kind, so reading and writing the property
// reach different handlers. Parameter types stand in declared order, the order in which the
// handlers index their arguments: join reads text at 0, number at 1 and flag at 2.
const DispatchMember kCounterMembers[] = {
    {.name = "add", .id = kCounterAdd, .kind = DISPATCH_METHOD, .parameterCount = 1, .parameters = {VT_I4},
     .handler = InvokeAdd, .parameterNames = {"amount"}},
    {.name = "total", .id = kCounterTotal, .kind = DISPATCH_PROPERTYGET, .parameterCount = 0,
     .resultType = VT_I4, .handler = InvokeGetTotal},
    {.name = "label", .id = kCounterLabel, .kind = DISPATCH_PROPERTYGET, .parameterCount = 0,
     .resultType = VT_BSTR, .handler = InvokeGetLabel},
    {.name = "label", .id = kCounterLabel, .kind = DISPATCH_PROPERTYPUT, .parameterCount = 1,
     .parameters = {VT_BSTR}, .handler = InvokePutLabel},
    {.name = "join", .id = kCounterJoin, .kind = DISPATCH_METHOD, .parameterCount = 3,
     .parameters = {VT_BSTR, VT_I4, VT_BOOL}, .resultType = VT_BSTR, .handler = InvokeJoin,
     .parameterNames = {"text", "number", "flag"}},
    {.name = "echo", .id = kCounterEcho, .kind = DISPATCH_METHOD, .parameterCount = 1,
     .parameters = {VT_VARIANT}, .resultType = VT_VARIANT, .handler = InvokeEcho},
    {.name = "reset", .id = kCounterReset, .kind = DISPATCH_METHOD, .parameterCount = 0, .handler = InvokeReset},
    {.name = "fail", .id = kCounterFail, .kind = DISPATCH_METHOD, .parameterCount = 0, .resultType = VT_BSTR,
     .handler = InvokeFail},
};

// These entries have no handlers, because the counter fires these members and a connected sink
// implements them. The parameter order must match the values that add passes to Fire.
const DispatchMember kCounterEventMembers[] = {
    {.name = "onChanged", .id = kCounterChanged, .kind = DISPATCH_METHOD, .parameterCount = 2,
     .parameters = {VT_I4, VT_BSTR}, .parameterNames = {"total", "label"}},
    {.name = "onReset", .id = kCounterResetDone, .kind = DISPATCH_METHOD, .parameterCount = 0},
};

const DispatchInterface* const kLibraryInterfaces[] = {&kTestCounterInterface, &kTestCounterEvents};
const DispatchClass* const kLibraryClasses[] = {&kTestCounterClass};

}  // namespace

const DispatchInterface kTestCounterInterface{&IID_ITestCounter, "ITestCounter", "Test Counter Interface",
                                              kCounterMembers};
const DispatchInterface kTestCounterEvents{&DIID_TestCounterEvents, "_TestCounterEvents", "Test Counter Events",
                                           kCounterEventMembers};
const DispatchClass kTestCounterClass{&CLSID_TestCounter, "TestCounter", "Tuvik Test Counter",
                                      &kTestCounterInterface, &kTestCounterEvents};
const TypeLibrary kTestCounterLibrary{&LIBID_TestCounter, "TESTCOUNTERLib", "Tuvik Test Counter 1.0 Type Library",
                                      1, 0, 0, kLibraryInterfaces, kLibraryClasses};

TestCounter::TestCounter() : events_(*this, DIID_TestCounterEvents)
{
    ++liveCounters;
}

TestCounter::~TestCounter()
{
    --liveCounters;
}

HRESULT TestCounter::Create(const Guid& iid, void** object)
{
    return CreateComObject<TestCounter>(iid, object);
}

int TestCounter::LiveCount()
{
    return liveCounters.load();
}

Variant TestCounter::NewAsVariant(ComPtr<ITestCounter>& counter)
{
    if (FAILED(Create(IID_ITestCounter, counter.PutVoid())))
        return Variant();
    Variant value;
    value.vt = VT_DISPATCH;
    // The VARIANT stores a raw pointer, so it needs a reference of its own beside the one held by
    // counter. Without the AddRef, clearing the value would release the caller's reference.
    value.pdispVal = counter.Get();
    counter->AddRef();
    return value;
}

HRESULT TestCounter::QueryInterface(const Guid& iid, void** object)
{
    // Each cast picks the base whose vtable the caller expects. IDispatch is reached through
    // ITestCounter and IProvideClassInfo through IProvideClassInfo2, since each derives from the
    // other.
    return QueryInterfaceFrom(iid, object,
                              {{&IID_ITestCounter, static_cast<ITestCounter*>(this)},
                               {&IID_IDispatch, static_cast<ITestCounter*>(this)},
                               {&IID_IConnectionPointContainer, static_cast<IConnectionPointContainer*>(this)},
                               {&IID_IProvideClassInfo, static_cast<IProvideClassInfo2*>(this)},
                               {&IID_IProvideClassInfo2, static_cast<IProvideClassInfo2*>(this)}});
}

uint32_t TestCounter::AddRef()
{
    return references_.Increment();
}

uint32_t TestCounter::Release()
{
    // The object is passed along so that the count can delete it; the destructor is private, with
    // ComRefCount as a friend, which keeps counters off the stack.
    return references_.ReleaseOwner(this);
}

HRESULT TestCounter::add(int32_t amount)
{
    // The total changes before the event fires, so sinks get the new value: adding 3 to a total of
    // 5 reports 8 with the current label.
    total_ += amount;
    events_.Fire(kCounterChanged, {Variant(total_), Variant(std::u16string_view(label_))});
    return S_OK;
}

HRESULT TestCounter::get_total(int32_t* total)
{
    if (!total)
        return E_POINTER;
    *total = total_;
    return S_OK;
}

void TestCounter::Reset()
{
    // Only the total is cleared; the label stays as it was. The event carries no arguments.
    total_ = 0;
    events_.Fire(kCounterResetDone, {});
}

HRESULT TestCounter::FindConnectionPoint(const Guid& iid, IConnectionPoint** point)
{
    if (!point)
        return E_POINTER;
    *point = nullptr;
    // The event interface is the single one offered here. The out pointer is already null at this
    // point, so a refused caller is not left with a stale value.
    if (iid != DIID_TestCounterEvents)
        return CONNECT_E_NOCONNECTION;
    // The reference added here belongs to the caller, who must release it.
    events_.AddRef();
    *point = &events_;
    return S_OK;
}

HRESULT TestCounter::GetClassInfo(ITypeInfo** info)
{
    return ClassGetTypeInfo(kTestCounterClass, info);
}

HRESULT TestCounter::GetGUID(uint32_t kind, Guid* guid)
{
    return ClassGetGuid(kTestCounterClass, kind, guid);
}
