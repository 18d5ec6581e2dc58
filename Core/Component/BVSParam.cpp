/*
 * Maps type keywords to numeric codes and back through one table, and copies parameters. Both
 * lookups scan the table from the top and raise E_FAIL when no row matches.
 */
#include "Core/Component/BVSParam.h"

#include "Common/Code/QVExceptionClass.h"

namespace {

constexpr char16_t kSource[] = u"Core\\Component\\BVSParam";

struct TypeKeyword {
    const char16_t* keyword;
    int32_t code;
};
// Code 7 has two spellings; the order of its rows decides which one GetTypeName returns.
constexpr TypeKeyword kKeywords[] = {{u"COLOR", 1}, {u"STRING", 2}, {u"VECTOR", 3},   {u"LIST", 4},
                                     {u"FLOAT", 5}, {u"BOOLEAN", 6}, {u"LONG", 7},    {u"long", 7},
                                     {u"ROTATION", 10}};

} // namespace

void CBVSParam::ParseType(const WideString& keyword)
{
    for (const TypeKeyword& entry : kKeywords) {
        if (keyword.EqualsText(entry.keyword)) {
            type_ = entry.code;
            return;
        }
    }
    // Reached before any assignment, so type_ keeps its former value.
    ThrowQVException(kSource, __LINE__, E_FAIL);
}

WideString CBVSParam::GetTypeName() const
{
    // The first match wins: a type parsed from "long" is stored as 7 and comes back as "LONG". The
    // initial type 0 has no row, so it raises.
    for (const TypeKeyword& entry : kKeywords)
        if (entry.code == type_)
            return WideString(entry.keyword);
    ThrowQVException(kSource, 225, E_FAIL);
}

// Copying a shared pointer as it stands would let a change to one parameter's colour show in the
// other. A held pointer that is itself empty is never dereferenced; it falls through to the last
// two branches.
void CBVSParam::Assign(const CBVSParam& other)
{
    name_ = other.name_;
    formalName_ = other.formalName_;
    help_ = other.help_;
    valueText_ = other.valueText_;
    type_ = other.type_;
    animatable_ = other.animatable_;
    min_ = other.min_;
    max_ = other.max_;
    // Shared colours, vectors and rotations get objects of their own.
    if (const auto* color = other.value_.TryGet<kDataKindSharedColor>(); color && !color->IsEmpty())
        value_.SetSharedColor(QVSharedPtr<Color>(new Color(**color)));
    else if (const auto* vector = other.value_.TryGet<kDataKindSharedVector>(); vector && !vector->IsEmpty())
        value_.SetSharedVector(QVSharedPtr<Vector3>(new Vector3(**vector)));
    else if (const auto* rotation = other.value_.TryGet<kDataKindSharedRotation>(); rotation && !rotation->IsEmpty())
        value_.SetSharedRotation(QVSharedPtr<EulerRotation>(new EulerRotation(**rotation)));
    else if (other.value_.IsEmpty())
        value_.Reset();
    else
        value_ = other.value_;
}
