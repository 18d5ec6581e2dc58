#pragma once
// The typed value that crosses between a script world and a host object:
// empty, a boolean, a 32-bit integer, a 32-bit float, a text or a host
// object. A new variant is empty.
#include "Common/Code/WideString.h"
#include "Core/ScriptEngine/SpiderMonkey.h"

#include <cstdint>

class IScriptableObject;

class ScriptVariant {
public:
    enum Type : int32_t { kEmpty = 0, kBool = 1, kLong = 2, kFloat = 3, kString = 4, kObject = 5 };

    Type GetType() const noexcept { return type_; }
    bool GetBool() const noexcept { return type_ == kBool && flag_; }
    int32_t GetLong() const noexcept { return type_ == kLong ? long_ : 0; }
    float GetFloat() const noexcept { return type_ == kFloat ? float_ : 0.0f; }
    const WideString& GetString() const noexcept { return text_; }
    IScriptableObject* GetObject() const noexcept { return type_ == kObject ? object_ : nullptr; }

    void SetBool(bool value) noexcept;
    void SetLong(int32_t value) noexcept;
    void SetFloat(float value) noexcept;
    void SetString(const WideString& value);
    void SetObject(IScriptableObject* value) noexcept;

    // Script values: a boolean, an integer, a number, a string; empty and
    // objects give null.
    JS::Value ToValue(JSContext* context) const;
    // A string, a number (as a float) or a boolean; anything else stays
    // empty. A number a float cannot hold (NaN, the infinities, beyond its
    // range) is script error 3.
    static ScriptVariant FromValue(JSContext* context, JS::HandleValue value);

private:
    void Clear() noexcept;

    Type type_ = kEmpty;
    WideString text_;
    bool flag_ = false;
    int32_t long_ = 0;
    float float_ = 0.0f;
    IScriptableObject* object_ = nullptr;
};
