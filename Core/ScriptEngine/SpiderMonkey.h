#pragma once
// The JavaScript engine's API, in one place so every file of the script
// engine sees the same set of headers.

// Stack roots link themselves into the context's root list; GCC 12 takes
// that for a dangling pointer wherever a root is inlined into our code. The
// warning stays off for the rest of each file that uses the engine.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

#include <js/CallAndConstruct.h>
#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/GCAPI.h>
#include <js/GCVector.h>
#include <js/Initialization.h>
#include <js/Interrupt.h>
#include <js/Object.h>
#include <js/PropertyAndElement.h>
#include <js/Realm.h>
#include <js/SourceText.h>
#include <js/Stack.h>
#include <js/String.h>
#include <js/ValueArray.h>
#include <jsapi.h>
#include <jsfriendapi.h>
