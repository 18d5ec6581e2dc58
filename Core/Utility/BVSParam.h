#pragma once
// One typed, named input of a behavior's script: its descriptive texts, type,
// animatable flag, range and value. A copy owns its own value objects.
#include "Common/Code/WideString.h"
#include "Core/Utility/DataValueRef.h"

#include <cstdint>

class CBVSParam {
public:
    enum Type : int32_t {
        kColor = 1,
        kString = 2,
        kVector = 3,
        kList = 4,
        kFloat = 5,
        kBoolean = 6,
        kLong = 7,
        kRotation = 10,
    };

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
    // True when the text starts with a number other than 0.
    void ParseAnimatable(const WideString& text);
    // The bound is 0.0 unless the text starts with a number.
    void ParseMin(const WideString& text);
    void ParseMax(const WideString& text);
    void SetMin(float value) noexcept { min_ = value; }
    void SetMax(float value) noexcept { max_ = value; }
    float GetMin() const noexcept { return min_; }
    float GetMax() const noexcept { return max_; }
    DataValueRef& GetValue() noexcept { return value_; }
    const DataValueRef& GetValue() const noexcept { return value_; }
    // The text last given to SetValueFromText.
    const WideString& GetStoredValueText() const noexcept { return valueText_; }

    // Stores the text, then reads it as a value of the parameter's type.
    // Numbers are read in the C locale; a text without a number gives 0.
    void SetValueFromText(const WideString& text);
    // The value in its text form; a list gives its selected index only.
    WideString ValueToText() const;
    // As ValueToText, but a list gives its items too ("a,b,c;1").
    WideString GetValueText() const;
    // Takes a value of the type's kind as it is, converts any other kind.
    void SetValue(const DataValueRef& value);

private:
    void SetListFromText(const WideString& text);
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
