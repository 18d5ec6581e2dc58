/*
 * Describes the control as constant tables and supplies the small functions that turn a
 * table-driven call into an ordinary method call. A late-bound call is matched to a row of
 * kMembers; the row's function gets the object as a void* with the arguments, casts it back and
 * calls the method a vtable caller would reach. The tables refer to each other by address, from
 * members to interface, class and type library, so names, ids and signatures are written down
 * once.
 */
#include "Client/Control/TuvikClientTables.h"

#include "Client/Control/ITuvikClient2.h"
#include "Client/Control/TuvikClientIds.h"
#include "Client/Control/TuvikClientObject.h"

namespace {

// The void* must have been made from a TuvikClientObject*. One made from a pointer to an interface
// base can hold another address, and this cast would not correct it.
TuvikClientObject& Control(void* object)
{
    return *static_cast<TuvikClientObject*>(object);
}

// Index 0 is the first parameter as declared, whereas IDispatch's raw argument array holds the
// last argument first. The unnamed result is left alone, in keeping with the row's VT_EMPTY.
HRESULT CallInternalCommand(void* object, const DispatchArguments& arguments, VARIANT*)
{
    return Control(object).internalCommand(arguments.Text(0), arguments.Text(1));
}

HRESULT CallLoad(void* object, const DispatchArguments& arguments, VARIANT*)
{
    return Control(object).load(arguments.Text(0));
}

// A property get answered as a VT_I4 result, when the caller wants one.
template <HRESULT (TuvikClientObject::*Get)(int32_t*)>
HRESULT GetLong(void* object, const DispatchArguments&, VARIANT* result)
{
    int32_t value = 0;
    const HRESULT answer = (Control(object).*Get)(&value);
    // A caller may pass null to ignore the value; the getter has still run and its answer is
    // returned. The variant is filled even when the getter failed, and is overwritten without
    // being cleared, so it must not own anything on entry.
    if (result) {
        result->vt = VT_I4;
        result->lVal = value;
    }
    return answer;
}

// The setter is a template argument, so each property gets a plain function of its own whose
// address fits the row's function slot.
template <HRESULT (TuvikClientObject::*Put)(int32_t)>
HRESULT PutLong(void* object, const DispatchArguments& arguments, VARIANT*)
{
    return (Control(object).*Put)(arguments.Long(0));
}

// A row gives name, id, kind of call, parameter count and types, result type, function and
// parameter names; the count has to agree with the types. A writable property takes two rows with
// the same name and id, told apart by the kind: a script's pause = 1 matches the
// DISPATCH_PROPERTYPUT row and ends in put_pause(1), while reading it ends in get_pause. The state
// property has no put row and so is read-only.
constexpr DispatchMember kMembers[] = {
    {"internalCommand", kDispInternalCommand, DISPATCH_METHOD, 2, {VT_BSTR, VT_BSTR}, VT_EMPTY,
     CallInternalCommand, {"inCommandBstr", "inParamBstr"}},
    {"load", kDispLoad, DISPATCH_METHOD, 1, {VT_BSTR}, VT_EMPTY, CallLoad, {"inUrlBstr"}},
    {"state", kDispState, DISPATCH_PROPERTYGET, 0, {}, VT_I4, GetLong<&TuvikClientObject::get_state>, {}},
    {"pause", kDispPause, DISPATCH_PROPERTYGET, 0, {}, VT_I4, GetLong<&TuvikClientObject::get_pause>, {}},
    {"pause", kDispPause, DISPATCH_PROPERTYPUT, 1, {VT_I4}, VT_EMPTY, PutLong<&TuvikClientObject::put_pause>, {}},
    {"splash", kDispSplash, DISPATCH_PROPERTYGET, 0, {}, VT_I4, GetLong<&TuvikClientObject::get_splash>, {}},
    {"splash", kDispSplash, DISPATCH_PROPERTYPUT, 1, {VT_I4}, VT_EMPTY, PutLong<&TuvikClientObject::put_splash>, {}},
    {"cooperativeMode", kDispCooperativeMode, DISPATCH_PROPERTYGET, 0, {}, VT_I4,
     GetLong<&TuvikClientObject::get_cooperativeMode>, {}},
    {"cooperativeMode", kDispCooperativeMode, DISPATCH_PROPERTYPUT, 1, {VT_I4}, VT_EMPTY,
     PutLong<&TuvikClientObject::put_cooperativeMode>, {}},
};

// The functions are null because these members are implemented by the page's sinks, not by the
// control; the rows only describe them.
constexpr DispatchMember kEvents[] = {
    {"onExternalCommand", kEventExternalCommand, DISPATCH_METHOD, 2, {VT_BSTR, VT_BSTR}, VT_EMPTY, nullptr,
     {"inCommandBstr", "inParamBstr"}},
    {"onProgress", kEventProgress, DISPATCH_METHOD, 2, {VT_I4, VT_I4}, VT_EMPTY, nullptr,
     {"inLoadFlags", "inProgressPercent"}},
    {"onStateChange", kEventStateChange, DISPATCH_METHOD, 2, {VT_I4, VT_I4}, VT_EMPTY, nullptr,
     {"inNewState", "inStateData"}},
};

} // namespace

// A const object at namespace scope is private to its source file by default; the extern
// declarations in the included header are what make these tables visible elsewhere.
const DispatchInterface kTuvikClient2Interface{&IID_ITuvikClient2, "ITuvikClient2", "ITuvikClient2 Interface",
                                               kMembers};
const DispatchInterface kTuvikClientEvents2Interface{&DIID__TuvikClientEvents2, "_TuvikClientEvents2",
                                                     "_TuvikClientEvents2 Interface", kEvents};
const DispatchClass kTuvikClient2Class{&CLSID_TuvikClient2, "TuvikClient2", "Tuvik Client ActiveX Control 2.0",
                                       &kTuvikClient2Interface, &kTuvikClientEvents2Interface};

namespace {
const DispatchInterface* const kInterfaces[] = {&kTuvikClientEvents2Interface, &kTuvikClient2Interface};
const DispatchClass* const kClasses[] = {&kTuvikClient2Class};
} // namespace

const TypeLibrary kTuvikClientTypeLibrary{&LIBID_TUVIKCLIENTPROJECTLib2, "TUVIKCLIENTPROJECTLib2",
                                          "Tuvik Client 2.0 Type Library", 2, 0, 0x409, kInterfaces, kClasses};
