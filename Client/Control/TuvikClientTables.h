#pragma once
// The control's type information: its dual interface, its event interface,
// its class and its type library, from which IDispatch, the class
// information and the type library's registry keys are served.
#include "Platform/Com/DispatchTable.h"
#include "Platform/Com/TypeLibraryRegistration.h"

extern const DispatchInterface kTuvikClient2Interface;
extern const DispatchInterface kTuvikClientEvents2Interface;
extern const DispatchClass kTuvikClient2Class;
extern const TypeLibrary kTuvikClientTypeLibrary;
