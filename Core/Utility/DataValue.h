#pragma once
// One value of a closed set of kinds, carried as a polymorphic object so code
// that does not know an attribute's type can copy, compare, store and convert
// it. Each kind takes and gives its own payload type; the four numeric kinds
// also take and give each other's.
#include "Common/Code/QVSharedPtr.h"
#include "Common/Code/WideString.h"
#include "Core/Utility/ByteBlock.h"
#include "Core/Utility/Color.h"
#include "Core/Utility/EulerRotation.h"
#include "Core/Utility/Guid.h"
#include "Core/Utility/QVList.h"
#include "Core/Utility/Vector3.h"

#include <cstdint>

class DataValueRef;
class ValueHolderBase;

// Kind numbers; 1 to 7 and 10 are also the behavior parameter types.
constexpr int32_t kDataKindEmpty = 0;
constexpr int32_t kDataKindColor = 1;
constexpr int32_t kDataKindString = 2;
constexpr int32_t kDataKindVector = 3;
constexpr int32_t kDataKindList = 4;
constexpr int32_t kDataKindFloat = 5;
constexpr int32_t kDataKindBool = 6;
constexpr int32_t kDataKindLong = 7;
constexpr int32_t kDataKindGuid = 8;
constexpr int32_t kDataKindRotation = 10;
constexpr int32_t kDataKindBlock = 12;
constexpr int32_t kDataKindShort = 13;
constexpr int32_t kDataKindSharedVector = 14;
constexpr int32_t kDataKindSharedColor = 15;
constexpr int32_t kDataKindSharedRotation = 16;

class DataValue {
public:
    virtual ~DataValue() = default;

    virtual int32_t GetKind() const noexcept = 0;
    // A new value of the same kind with a copy of the payload (shared kinds:
    // a new handle on the same object); null when memory runs out.
    virtual DataValue* Clone() const = 0;
    // False for values of different kinds.
    virtual bool Equals(const DataValue& other) const = 0;
    virtual ValueHolderBase* GetHolder() noexcept = 0;
    const ValueHolderBase* GetHolder() const noexcept { return const_cast<DataValue*>(this)->GetHolder(); }

    // True when the value took the argument; a type it does not take leaves
    // it unchanged.
    virtual bool Set(const QVList& value);
    virtual bool Set(const QVSharedPtr<Color>& value);
    virtual bool Set(const QVSharedPtr<Vector3>& value);
    virtual bool Set(const QVSharedPtr<EulerRotation>& value);
    virtual bool Set(const ByteBlock& value);
    virtual bool Set(int16_t value);
    virtual bool Set(bool value);
    virtual bool Set(int32_t value);
    virtual bool Set(float value);
    virtual bool Set(const WideString& value);
    virtual bool Set(const Guid& value);
    virtual bool Set(const Vector3& value);
    virtual bool Set(const EulerRotation& value);
    virtual bool Set(const Color& value);
    // A text literal would otherwise become a bool.
    bool Set(const char16_t*) = delete;
    bool Set(const char*) = delete;

    // True when the out-parameter was written.
    virtual bool Get(QVList& out) const;
    virtual bool Get(QVSharedPtr<Color>& out) const;
    virtual bool Get(QVSharedPtr<Vector3>& out) const;
    virtual bool Get(QVSharedPtr<EulerRotation>& out) const;
    virtual bool Get(ByteBlock& out) const;
    virtual bool Get(int16_t& out) const;
    virtual bool Get(bool& out) const;
    virtual bool Get(int32_t& out) const;
    virtual bool Get(float& out) const;
    virtual bool Get(WideString& out) const;
    virtual bool Get(Guid& out) const;
    virtual bool Get(Vector3& out) const;
    virtual bool Get(EulerRotation& out) const;
    virtual bool Get(Color& out) const;

    // Replaces what `out` holds by this value converted to `kind`. Only the
    // numeric kinds convert; others raise E_FAIL.
    virtual void ConvertTo(int32_t kind, DataValueRef& out) const;

    // The value of the payload's kind holding a copy of it (shared kinds: a
    // new handle on the same object); null when memory runs out.
    static DataValue* Create(const QVList& value);
    static DataValue* Create(const QVSharedPtr<Color>& value);
    static DataValue* Create(const QVSharedPtr<Vector3>& value);
    static DataValue* Create(const QVSharedPtr<EulerRotation>& value);
    static DataValue* Create(const ByteBlock& value);
    static DataValue* Create(int16_t value);
    static DataValue* Create(bool value);
    static DataValue* Create(int32_t value);
    static DataValue* Create(float value);
    static DataValue* Create(const WideString& value);
    static DataValue* Create(const Guid& value);
    static DataValue* Create(const Vector3& value);
    static DataValue* Create(const EulerRotation& value);
    static DataValue* Create(const Color& value);
    static DataValue* Create(const char16_t*) = delete;
    static DataValue* Create(const char*) = delete;

protected:
    DataValue() = default;
    DataValue(const DataValue&) = default;
    DataValue& operator=(const DataValue&) = default;
};
