#pragma once
// One typed, named input of a behavior's script: its descriptive texts, type,
// animatable flag, range and value. A copy owns its own value objects.
#include "Common/Code/WideString.h"
#include "Core/Utility/DataValueRef.h"

#include <cstdint>

class CBVSParam {
public:
    CBVSParam() = default;
    CBVSParam(const CBVSParam& other) { Assign(other); }
    CBVSParam& operator=(const CBVSParam& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }
    virtual ~CBVSParam() = default;

    void SetName(const WideString& text) { name_ = text; }
    void SetFormalName(const WideString& text) { formalName_ = text; }
    void SetHelp(const WideString& text) { help_ = text; }
    WideString GetName() const { return name_; }
    WideString GetFormalName() const { return formalName_; }
    WideString GetHelp() const { return help_; }
    void SetType(int32_t code) noexcept { type_ = code; }
    int32_t GetType() const noexcept { return type_; }
    // The type code of a keyword; any other keyword raises E_FAIL.
    void ParseType(const WideString& keyword);
    WideString GetTypeName() const;
    void SetAnimatable(bool flag) noexcept { animatable_ = flag; }
    bool IsAnimatable() const noexcept { return animatable_; }
    void SetMin(float value) noexcept { min_ = value; }
    void SetMax(float value) noexcept { max_ = value; }
    float GetMin() const noexcept { return min_; }
    float GetMax() const noexcept { return max_; }
    DataValueRef& GetValue() noexcept { return value_; }
    const DataValueRef& GetValue() const noexcept { return value_; }
    const WideString& GetValueText() const noexcept { return valueText_; }

private:
    void Assign(const CBVSParam& other);

    WideString name_;
    WideString formalName_;
    WideString help_;
    WideString valueText_;
    int32_t type_ = 0;
    bool animatable_ = false;
    float min_ = 0.0f;
    float max_ = 0.0f;
    DataValueRef value_;
};
