/*
 * Declares the control's COM interface for scripts and native callers, with the numbers by which
 * its members and events are dispatched.
 */
#pragma once
// The control's dual interface and the dispatch ids of its members and of
// its events.
#include "Platform/Com/Dispatch.h"

// The order of the methods fixes the vtable, so existing binary callers depend on it.
struct ITuvikClient2 : IDispatch {
    virtual HRESULT internalCommand(BSTR command, BSTR parameter) = 0;
    virtual HRESULT load(BSTR url) = 0;
    virtual HRESULT get_state(int32_t* state) = 0;
    virtual HRESULT get_pause(int32_t* pause) = 0;
    virtual HRESULT put_pause(int32_t pause) = 0;
    virtual HRESULT get_splash(int32_t* splash) = 0;
    virtual HRESULT put_splash(int32_t splash) = 0;
    virtual HRESULT get_cooperativeMode(int32_t* value) = 0;
    virtual HRESULT put_cooperativeMode(int32_t value) = 0;
};

// A property's getter and setter share one id.
enum TuvikClientDispatchId : DISPID {
    kDispInternalCommand = 1,
    kDispLoad = 2,
    kDispState = 3,
    kDispPause = 4,
    kDispSplash = 5,
    kDispCooperativeMode = 6,
};

// Numbered separately from the members: 1 here is an event, not internalCommand.
enum TuvikClientEventId : DISPID {
    kEventExternalCommand = 1,
    kEventProgress = 2,
    kEventStateChange = 3,
};
