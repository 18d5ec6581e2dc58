/*
 * Turns script text into a typed parameter value and back. The type code steers the rest:
 * SetValueFromText, ValueToText and SetValue pick their branch by it, so it has to be set before a
 * value is read, and changing it does not convert the value already held. Lists pass through
 * SetListFromText and GetValueText, which share the form "a,b,c;1", the items and then the
 * selected index. Copies go through Assign.
 */
#include "Core/Utility/BVSParam.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Utility/NumberScanner.h"

#include <algorithm>
#include <limits>

namespace {

constexpr char16_t kBVSParamSource[] = u"Core\\Component\\BVSParam";
constexpr char16_t kAttributeSource[] = u".\\Core\\Utility\\Attribute";

struct TypeKeyword {
    const char16_t* keyword;
    int32_t code;
};
// GetTypeName returns the first entry with a matching code, so LONG has to stay ahead of long:
// both parse to kLong, which is written back as LONG.
constexpr TypeKeyword kKeywords[] = {{u"COLOR", CBVSParam::kColor},     {u"STRING", CBVSParam::kString},
                                     {u"VECTOR", CBVSParam::kVector},   {u"LIST", CBVSParam::kList},
                                     {u"FLOAT", CBVSParam::kFloat},     {u"BOOLEAN", CBVSParam::kBoolean},
                                     {u"LONG", CBVSParam::kLong},       {u"long", CBVSParam::kLong},
                                     {u"ROTATION", CBVSParam::kRotation}};

// One leading "%ld" number, 0 when the text does not start with one.
bool ReadLong(const WideString& text, int32_t& value)
{
    NumberScanner scanner(text);
    int64_t number = 0;
    if (!scanner.ReadInteger(number)) {
        value = 0;
        return false;
    }
    // Clamped rather than cut to 32 bits: 3000000000 gives 2147483647, not a wrapped negative
    // number.
    value = static_cast<int32_t>(std::clamp<int64_t>(number, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
    return true;
}

float ReadFloat(const WideString& text)
{
    NumberScanner scanner(text);
    float value = 0.0f;
    if (!scanner.ReadFloat(value))
        return 0.0f;
    return value;
}

WideString LongText(int32_t value)
{
    WideString text;
    WideString::Format(text, "%ld", static_cast<long>(value));
    return text;
}

bool IsListSeparator(char16_t c) noexcept
{
    return c == u',' || c == u';';
}

} // namespace

void CBVSParam::ParseType(const WideString& keyword)
{
    for (const TypeKeyword& entry : kKeywords) {
        if (keyword.EqualsText(entry.keyword)) {
            type_ = entry.code;
            return;
        }
    }
    ThrowQVException(kBVSParamSource, 174, E_FAIL);
}

WideString CBVSParam::GetTypeName() const
{
    for (const TypeKeyword& entry : kKeywords)
        if (entry.code == type_)
            return WideString(entry.keyword);
    // Reached for a code missing from the table, including the initial 0 of a parameter whose type
    // was never set.
    ThrowQVException(kBVSParamSource, 225, E_FAIL);
}

void CBVSParam::ParseAnimatable(const WideString& text)
{
    int32_t number = 0;
    ReadLong(text, number);
    animatable_ = number != 0;
}

void CBVSParam::ParseMin(const WideString& text)
{
    min_ = ReadFloat(text);
}

void CBVSParam::ParseMax(const WideString& text)
{
    max_ = ReadFloat(text);
}

void CBVSParam::SetValueFromText(const WideString& text)
{
    // Stored before parsing, so GetStoredValueText gives this text even when an unknown type
    // raises below.
    valueText_ = text;
    switch (type_) {
    case kColor: {
        auto color = QVSharedPtr<Color>::Make();
        color->FromString(text);
        value_.SetSharedColor(color);
        return;
    }
    case kString: value_.SetString(text); return;
    case kVector: {
        auto vector = QVSharedPtr<Vector3>::Make(0.0f, 0.0f, 0.0f);
        vector->FromString(text);
        value_.SetSharedVector(vector);
        return;
    }
    case kRotation: {
        auto rotation = QVSharedPtr<EulerRotation>::Make(0.0f, 0.0f, 0.0f);
        rotation->FromString(text);
        value_.SetSharedRotation(rotation);
        return;
    }
    case kFloat: value_.SetFloat(ReadFloat(text)); return;
    case kBoolean: {
        int32_t number = 0;
        ReadLong(text, number);
        value_.SetBool(number != 0);
        return;
    }
    case kLong: {
        int32_t number = 0;
        ReadLong(text, number);
        value_.SetLong(number);
        return;
    }
    case kList: SetListFromText(text); return;
    default: ThrowQVException(kBVSParamSource, 433, E_FAIL);
    }
}

// Three forms are tried in order: items with an index ("a,b,c;1"), a bare index ("2"), items alone
// ("a,b,c"). Text that starts with a number and has no semicolon counts as an index, so "3,4"
// selects 3 and adds no items.
void CBVSParam::SetListFromText(const WideString& text)
{
    const std::u16string_view view = text.View();
    const size_t lastSemicolon = view.rfind(u';');
    if (lastSemicolon != std::u16string_view::npos) {
        // Items up to the last separator; the index follows the last ';'.
        QVList list;
        size_t start = 0;
        for (size_t i = 0; i < view.size(); ++i) {
            if (IsListSeparator(view[i])) {
                // For "a,b,c;1" the separators at 1, 3 and 5 close a, b and c, and the 1 behind
                // them is not added as an item. Two separators in a row give an empty item.
                list.Add(text.Mid(static_cast<int32_t>(start), static_cast<int32_t>(i - start)));
                start = i + 1;
            }
        }
        int32_t selected = 0;
        ReadLong(text.Mid(static_cast<int32_t>(lastSemicolon + 1)), selected);
        list.SetSelected(selected);
        value_.SetList(list);
        return;
    }
    int32_t selected = 0;
    if (ReadLong(text, selected)) {
        // A bare index changes the held list in place and keeps its items; without a held list it
        // goes into a new list with no items.
        if (QVList* held = value_.TryGet<kDataKindList>()) {
            held->SetSelected(selected);
        } else {
            QVList list;
            list.SetSelected(selected);
            value_.SetList(list);
        }
        return;
    }
    QVList list;
    size_t start = 0;
    // Running up to view.size() closes the last item, which has no comma behind it; that test
    // comes first so view[i] is not read past the end. Empty text gives one empty item.
    for (size_t i = 0; i <= view.size(); ++i) {
        if (i == view.size() || view[i] == u',') {
            list.Add(text.Mid(static_cast<int32_t>(start), static_cast<int32_t>(i - start)));
            start = i + 1;
        }
    }
    list.SetSelected(0);
    value_.SetList(list);
}

WideString CBVSParam::ValueToText() const
{
    switch (type_) {
    case kColor: return value_.AsSharedColor()->ToString();
    case kString: return value_.AsString();
    case kVector: return value_.AsSharedVector()->ToString();
    case kRotation: return value_.AsSharedRotation()->ToString();
    case kList: return LongText(value_.AsList().GetSelected());
    case kFloat: {
        WideString text;
        WideString::Format(text, "%f", static_cast<double>(value_.AsFloat()));
        return text;
    }
    // True is written as -1; SetValueFromText takes any number but 0 as true, so the text reads
    // back.
    case kBoolean: return LongText(value_.AsBool() ? -1 : 0);
    case kLong: return LongText(value_.AsLong());
    default: ThrowQVException(kBVSParamSource, 579, E_FAIL);
    }
}

WideString CBVSParam::GetValueText() const
{
    if (type_ != kList)
        return ValueToText();
    const QVList& list = value_.AsList();
    WideString text;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        if (i > 0)
            text += u",";
        text += list.GetAt(i);
    }
    // The semicolon makes SetListFromText take its first form, so items that look like numbers
    // read back as items, as in "3,4;0".
    text += u";";
    text += ValueToText();
    return text;
}

void CBVSParam::SetValue(const DataValueRef& value)
{
    if (value.IsEmpty())
        ThrowQVException(kAttributeSource, 85, E_FAIL);
    // Kinds and type codes are compared directly, so the Type codes must keep the same numbers as
    // the data kinds.
    if (value.GetKind() == type_)
        value_ = value;
    else
        value->ConvertTo(type_, value_);
}

// A held but empty shared pointer has nothing to clone and falls to the plain assignment at the
// end. An empty source resets the value, so the target does not keep its old one.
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
        value_.SetSharedColor(QVSharedPtr<Color>::Make(**color));
    else if (const auto* vector = other.value_.TryGet<kDataKindSharedVector>(); vector && !vector->IsEmpty())
        value_.SetSharedVector(QVSharedPtr<Vector3>::Make(**vector));
    else if (const auto* rotation = other.value_.TryGet<kDataKindSharedRotation>(); rotation && !rotation->IsEmpty())
        value_.SetSharedRotation(QVSharedPtr<EulerRotation>::Make(**rotation));
    else if (other.value_.IsEmpty())
        value_.Reset();
    else
        value_ = other.value_;
}
