#pragma once
// An object of the hosting player published into script worlds: it names
// itself and describes its properties (name, value type, read-only flag, id
// 0 to 127) and methods (name, argument count); the script world reads and
// writes the properties and calls the methods at the moment a script does.
// Names are written into the caller's buffer of `capacity` characters,
// zero-terminated within it.
#include "Core/DOM/ScriptVariant.h"

#include <cstdint>

class IScriptableObject {
public:
    // The largest name, terminator included, a script world reads.
    static constexpr int32_t kNameCapacity = 512;

    virtual ~IScriptableObject() = default;
    virtual void GetName(int32_t capacity, char16_t* buffer) = 0;
    virtual float GetVersion() = 0;
    virtual int32_t GetPropertyCount() = 0;
    // False skips the index.
    virtual bool GetPropertyInfo(int32_t index, int32_t capacity, char16_t* name, int32_t* valueType,
                                 bool* readOnly, int32_t* id) = 0;
    virtual int32_t GetMethodCount() = 0;
    // False skips the index.
    virtual bool GetMethodInfo(int32_t index, int32_t capacity, char16_t* name, int32_t* argumentCount) = 0;
    virtual void SetProperty(int32_t id, const ScriptVariant& value) = 0;
    virtual void GetProperty(int32_t id, ScriptVariant& value) = 0;
    virtual void CallMethod(const char16_t* name, int32_t count, const ScriptVariant* arguments,
                            ScriptVariant& result) = 0;
};
