/*
 * Gives typed access to one polymorphic value. A kind number selects the payload type at compile
 * time through DataKindPayload, and TryGet checks that number against the held value at run time
 * before it casts. As builds on TryGet and turns a mismatch into an error, and the named accessors
 * are short forms of As. The setters go through DataValue::Create, which derives the kind from the
 * argument type. Pointers and references handed out point into the held value, so they must not be
 * used after it has been replaced.
 */
#pragma once
// The owning holder of one typed value. Copying clones the value; assigning
// an empty holder leaves the target as it is. The accessors never convert:
// asking for another kind than the one held raises -1.
#include "Common/Code/AutoPtr.h"
#include "Core/Utility/DataValue.h"
#include "Core/Utility/ValueHolder.h"

// The payload type of each kind.
template <int32_t Kind> struct DataKindPayload;
// Each pairing must name the payload type that the value class of that kind really stores, because
// TryGet casts on the strength of it. The primary template has no definition, so a kind without a
// line here, such as kDataKindEmpty, fails to compile.
template <> struct DataKindPayload<kDataKindColor> { using Type = Color; };
template <> struct DataKindPayload<kDataKindString> { using Type = WideString; };
template <> struct DataKindPayload<kDataKindVector> { using Type = Vector3; };
template <> struct DataKindPayload<kDataKindList> { using Type = QVList; };
template <> struct DataKindPayload<kDataKindFloat> { using Type = float; };
template <> struct DataKindPayload<kDataKindBool> { using Type = bool; };
template <> struct DataKindPayload<kDataKindLong> { using Type = int32_t; };
template <> struct DataKindPayload<kDataKindGuid> { using Type = Guid; };
template <> struct DataKindPayload<kDataKindRotation> { using Type = EulerRotation; };
template <> struct DataKindPayload<kDataKindBlock> { using Type = ByteBlock; };
template <> struct DataKindPayload<kDataKindShort> { using Type = int16_t; };
template <> struct DataKindPayload<kDataKindSharedVector> { using Type = QVSharedPtr<Vector3>; };
template <> struct DataKindPayload<kDataKindSharedColor> { using Type = QVSharedPtr<Color>; };
template <> struct DataKindPayload<kDataKindSharedRotation> { using Type = QVSharedPtr<EulerRotation>; };

template <int32_t Kind>
using DataKindPayloadT = typename DataKindPayload<Kind>::Type;

// Being noreturn, it lets As dereference the payload after its null check without a further
// branch.
[[noreturn]] void RaiseWrongValueKind(int32_t line);

class DataValueRef : public AutoPtr<DataValue> {
public:
    DataValueRef() noexcept = default;
    // Explicit, so that a Guid passed where a holder is expected does not silently allocate a
    // value.
    explicit DataValueRef(const Guid& value);
    explicit DataValueRef(const ByteBlock& value);
    DataValueRef(const DataValueRef& other) = default;
    DataValueRef(DataValueRef&& other) noexcept = default;
    DataValueRef& operator=(const DataValueRef& other) = default;
    DataValueRef& operator=(DataValueRef&& other) noexcept = default;

    // 0 when empty.
    int32_t GetKind() const noexcept { return IsEmpty() ? kDataKindEmpty : Get()->GetKind(); }

    // The held payload when the holder holds that kind, else null.
    template <int32_t Kind>
    DataKindPayloadT<Kind>* TryGet() noexcept
    {
        // An empty holder reports kind 0, which has no payload type and so matches no Kind that
        // compiles; this one test therefore also keeps Get() from being dereferenced when null.
        if (GetKind() != Kind)
            return nullptr;
        // The cast itself is unchecked and relies on the kind test above. For a held Long (7),
        // TryGet<kDataKindFloat> (5) has already returned null, so the integer's bits are never
        // read as a float.
        return &static_cast<ValueHolder<DataKindPayloadT<Kind>>*>(Get()->GetHolder())->payload;
    }
    template <int32_t Kind>
    const DataKindPayloadT<Kind>* TryGet() const noexcept
    {
        // Casting const away is only for reuse: the other overload modifies nothing, and the
        // result becomes a pointer to const again.
        return const_cast<DataValueRef*>(this)->TryGet<Kind>();
    }

    // The reference allows writing in place, which keeps the kind. AsFloat on a held Long raises,
    // although DataValue's own Get(float&) would convert between numeric kinds.
    float& AsFloat() { return As<kDataKindFloat>(); }
    bool& AsBool() { return As<kDataKindBool>(); }
    int32_t& AsLong() { return As<kDataKindLong>(); }
    int16_t& AsShort() { return As<kDataKindShort>(); }
    WideString& AsString() { return As<kDataKindString>(); }
    QVList& AsList() { return As<kDataKindList>(); }
    Guid& AsGuid() { return As<kDataKindGuid>(); }
    ByteBlock& AsBlock() { return As<kDataKindBlock>(); }
    Color& AsColor() { return As<kDataKindColor>(); }
    Vector3& AsVector() { return As<kDataKindVector>(); }
    EulerRotation& AsRotation() { return As<kDataKindRotation>(); }
    QVSharedPtr<Color>& AsSharedColor() { return As<kDataKindSharedColor>(); }
    QVSharedPtr<Vector3>& AsSharedVector() { return As<kDataKindSharedVector>(); }
    QVSharedPtr<EulerRotation>& AsSharedRotation() { return As<kDataKindSharedRotation>(); }

    // These raise on a wrong kind or an empty holder just as the mutable ones do; use TryGet where
    // a mismatch is expected.
    const float& AsFloat() const { return As<kDataKindFloat>(); }
    const bool& AsBool() const { return As<kDataKindBool>(); }
    const int32_t& AsLong() const { return As<kDataKindLong>(); }
    const int16_t& AsShort() const { return As<kDataKindShort>(); }
    const WideString& AsString() const { return As<kDataKindString>(); }
    const QVList& AsList() const { return As<kDataKindList>(); }
    const Guid& AsGuid() const { return As<kDataKindGuid>(); }
    const ByteBlock& AsBlock() const { return As<kDataKindBlock>(); }
    const Color& AsColor() const { return As<kDataKindColor>(); }
    const Vector3& AsVector() const { return As<kDataKindVector>(); }
    const EulerRotation& AsRotation() const { return As<kDataKindRotation>(); }
    const QVSharedPtr<Color>& AsSharedColor() const { return As<kDataKindSharedColor>(); }
    const QVSharedPtr<Vector3>& AsSharedVector() const { return As<kDataKindSharedVector>(); }
    const QVSharedPtr<EulerRotation>& AsSharedRotation() const { return As<kDataKindSharedRotation>(); }

    // Each replaces the held value, of whatever kind, by a new one. When
    // memory runs out the holder ends up empty.
    void SetFloat(float value) { Assign(DataValue::Create(value)); }
    // The kind follows the setter, not the previous value: after SetBool(true) on a held Long the
    // kind is 6 and AsLong raises. DataValue::Set is the way to change a payload while keeping its
    // kind.
    void SetBool(bool value) { Assign(DataValue::Create(value)); }
    void SetLong(int32_t value) { Assign(DataValue::Create(value)); }
    // The parameter type fixes the overload: SetShort(5) first converts the literal to int16_t, so
    // a Short is made, whereas DataValue::Create(5) would make a Long.
    void SetShort(int16_t value) { Assign(DataValue::Create(value)); }
    // The copy is made before Assign replaces the old value, so the argument may refer to the
    // string this holder already contains.
    void SetString(const WideString& value) { Assign(DataValue::Create(value)); }
    void SetList(const QVList& value) { Assign(DataValue::Create(value)); }
    void SetGuid(const Guid& value) { Assign(DataValue::Create(value)); }
    void SetBlock(const ByteBlock& value) { Assign(DataValue::Create(value)); }
    void SetColor(const Color& value) { Assign(DataValue::Create(value)); }
    void SetVector(const Vector3& value) { Assign(DataValue::Create(value)); }
    void SetRotation(const EulerRotation& value) { Assign(DataValue::Create(value)); }
    // Stores a handle, so a change to the colour through another handle shows here too. The kind
    // becomes 15, which AsSharedColor accepts and AsColor does not.
    void SetSharedColor(const QVSharedPtr<Color>& value) { Assign(DataValue::Create(value)); }
    void SetSharedVector(const QVSharedPtr<Vector3>& value) { Assign(DataValue::Create(value)); }
    void SetSharedRotation(const QVSharedPtr<EulerRotation>& value) { Assign(DataValue::Create(value)); }

    // Both holders must hold a value (else -1 is raised); then the values'
    // own equality.
    bool Equals(const DataValueRef& other) const;

private:
    template <int32_t Kind>
    DataKindPayloadT<Kind>& As()
    {
        // TryGet's null covers both an empty holder and another kind, so the two cases raise the
        // same error. The reported line is the one below, whichever accessor was called.
        DataKindPayloadT<Kind>* payload = TryGet<Kind>();
        if (!payload)
            RaiseWrongValueKind(__LINE__);
        return *payload;
    }
    template <int32_t Kind>
    const DataKindPayloadT<Kind>& As() const
    {
        return const_cast<DataValueRef*>(this)->As<Kind>();
    }
};
