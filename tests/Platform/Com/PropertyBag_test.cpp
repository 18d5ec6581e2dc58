/*
 * Checks a COM property bag from the caller's side: what Write accepts, what Read hands back and
 * how names are listed. Values travel as VARIANTs, and the type already set in the VARIANT given
 * to Read decides whether the stored value is copied as it is or converted. Names match without
 * regard to case, so a second spelling replaces the entry. Refused calls must leave both the bag
 * and the caller's VARIANT unchanged, which the tests check through Count and a marker value.
 */
#include "Platform/Com/ComResults.h"
#include "Platform/Com/PropertyBag.h"
#include "tests/support/TestCounter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_view_literals;

TEST(PropertyBag, ValuesComeBackAsWrittenOrConvertedToTheTypeAsked)
{
    const ComPtr<PropertyBag> bag = PropertyBag::Create();
    Variant source(u"http://example.test/show.qx");
    Variant width(640);
    Variant splash(false);
    // The sv literal carries its length of 3. A plain literal would be measured up to its first
    // zero and arrive as just "a".
    Variant text(u"a\0b"sv);
    ASSERT_EQ(bag->Write(u"SOURCE", &source), S_OK);
    ASSERT_EQ(bag->Write(u"PresentationWidth", &width), S_OK);
    ASSERT_EQ(bag->Write(u"Splash", &splash), S_OK);
    ASSERT_EQ(bag->Write(u"Zeros", &text), S_OK);
    EXPECT_EQ(bag->Count(), 4u);

    // An empty VARIANT asks for the value in its stored type. Clear before the next Read frees the
    // string and sets vt back to empty, or the old type would count as a request.
    Variant read;
    ASSERT_EQ(bag->Read(u"source", &read, nullptr), S_OK);
    EXPECT_EQ(read.vt, VT_BSTR);
    EXPECT_EQ(BStrView(read.bstrVal), u"http://example.test/show.qx");
    EXPECT_NE(read.bstrVal, source.bstrVal);  // a copy
    read.Clear();
    read.vt = VT_BSTR;
    // Stored as the integer 640 but asked for as VT_BSTR, so the bag has to convert it to text.
    ASSERT_EQ(bag->Read(u"PRESENTATIONWIDTH", &read, nullptr), S_OK);
    EXPECT_EQ(BStrView(read.bstrVal), u"640");
    read.Clear();
    read.vt = VT_UI4;
    ASSERT_EQ(bag->Read(u"Splash", &read, nullptr), S_OK);
    EXPECT_EQ(read.vt, VT_UI4);
    EXPECT_EQ(read.ulVal, 0u);
    read.Clear();
    ASSERT_EQ(bag->Read(u"zeros", &read, nullptr), S_OK);
    EXPECT_EQ(BStrView(read.bstrVal), u"a\0b"sv);
    read.Clear();

    // Written again under another spelling: replaced, shown as last written.
    Variant other(u"second");
    ASSERT_EQ(bag->Write(u"Source", &other), S_OK);
    EXPECT_EQ(bag->Count(), 4u);
    std::vector<std::string> names;
    bag->ForEach([&names](std::u16string_view name, const VARIANT&) { names.push_back(BStr(name).ToUtf8()); });
    // The list comes in name order, not in the order of writing: SOURCE was written first, yet its
    // replacement stands second.
    EXPECT_EQ(names, (std::vector<std::string>{"PresentationWidth", "Source", "Splash", "Zeros"}));

    // The same names through the interface a control asks for them by.
    ComPtr<IPropertyBagNames> listed;
    ASSERT_EQ(bag->QueryInterface(IID_IPropertyBagNames, listed.PutVoid()), S_OK);
    std::vector<std::string> told;
    // The loop has no limit of its own and relies on S_FALSE for the first index past the end,
    // here 4. A fresh BStr in each pass gives Put an empty string to fill.
    for (uint32_t index = 0;; ++index) {
        BStr name;
        const HRESULT result = listed->GetName(index, name.Put());
        if (result == S_FALSE) {
            EXPECT_EQ(name.Get(), nullptr);
            break;
        }
        ASSERT_EQ(result, S_OK);
        told.push_back(name.ToUtf8());
    }
    EXPECT_EQ(told, names);
    EXPECT_EQ(listed->GetName(0, nullptr), E_POINTER);
}

TEST(PropertyBag, ReadsThatCannotAnswerLeaveTheValueAlone)
{
    const ComPtr<PropertyBag> bag = PropertyBag::Create();
    Variant word(u"wide");
    ASSERT_EQ(bag->Write(u"ScaleMode", &word), S_OK);
    // "wide" has no numeric reading, so VT_I4 is a mismatch of this value, while VT_DISPATCH and
    // by-reference types are refused as types whatever the value.
    const struct {
        const char16_t* name;
        VARTYPE wanted;
        HRESULT result;
    } cases[] = {
        {u"Missing", VT_EMPTY, E_INVALIDARG},
        {u"ScaleMode", VT_I4, DISP_E_TYPEMISMATCH},
        {u"ScaleMode", VT_DISPATCH, DISP_E_BADVARTYPE},
        {u"ScaleMode", VT_BYREF | VT_BSTR, DISP_E_BADVARTYPE},
        {u"", VT_EMPTY, E_INVALIDARG},
    };
    for (const auto& test : cases) {
        // A raw VARIANT, because nothing may clear it: with vt set to VT_DISPATCH, VariantClear
        // would take the 99 for an interface pointer and call through it.
        VARIANT value;
        VariantInit(&value);
        value.vt = test.wanted;
        value.lVal = 99;
        EXPECT_EQ(bag->Read(test.name, &value, nullptr), test.result);
        EXPECT_EQ(value.vt, test.wanted);
        EXPECT_EQ(value.lVal, 99);
    }
    Variant value;
    EXPECT_EQ(bag->Read(nullptr, &value, nullptr), E_POINTER);
    EXPECT_EQ(bag->Read(u"ScaleMode", nullptr, nullptr), E_POINTER);
}

TEST(PropertyBag, HostileWritesAreRefusedByLengthTypeAndCount)
{
    const ComPtr<PropertyBag> bag = PropertyBag::Create();
    // One character over the limit and exactly at it, so an off-by-one in either direction fails a
    // row below.
    const std::u16string longName(kMaxPropertyNameLength + 1, u'n');
    const std::u16string longestName(kMaxPropertyNameLength, u'n');
    Variant longText(std::u16string(kMaxPropertyTextLength + 1, u't'));
    Variant longestText(std::u16string(kMaxPropertyTextLength, u't'));
    Variant number(1);
    ComPtr<ITestCounter> counter;
    Variant object = TestCounter::NewAsVariant(counter);
    int32_t target = 3;
    VARIANT reference;
    VariantInit(&reference);
    reference.vt = VT_BYREF | VT_I4;
    reference.plVal = &target;
    VARIANT strange;
    VariantInit(&strange);
    strange.vt = 0x7777;
    const struct {
        const char* label;
        const char16_t* name;
        VARIANT* value;
        HRESULT result;
    } cases[] = {
        {"name too long", longName.c_str(), &number, E_INVALIDARG},
        {"longest name", longestName.c_str(), &number, S_OK},
        {"empty name", u"", &number, E_INVALIDARG},
        {"text too long", u"SRC", &longText, E_INVALIDARG},
        {"longest text", u"SRC", &longestText, S_OK},
        {"object", u"Object", &object, DISP_E_BADVARTYPE},
        {"reference", u"Reference", &reference, DISP_E_BADVARTYPE},
        {"strange type", u"Strange", &strange, DISP_E_BADVARTYPE},
        {"null value", u"Null", nullptr, E_POINTER},
        {"null name", nullptr, &number, E_POINTER},
    };
    for (const auto& test : cases)
        EXPECT_EQ(bag->Write(test.name, test.value), test.result) << test.label;
    // Two rows succeed, the longest name and the longest text under SRC. A count of 2 shows that
    // the refused writes left no entry behind.
    EXPECT_EQ(bag->Count(), 2u);

    for (size_t i = bag->Count(); i < kMaxPropertyCount; ++i) {
        // The letter repeats after 26 names and the run of x then grows by one, so no two names
        // are equal: 2 gives pCx, 28 gives pCxx. A repeated name would replace an entry and the
        // bag would never fill up.
        const std::u16string name = u"p" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                    std::u16string(i / 26 + 1, u'x');
        ASSERT_EQ(bag->Write(name.c_str(), &number), S_OK) << i;
    }
    // The count limit applies to new names. SRC is already there, so writing it keeps the count as
    // it is.
    EXPECT_EQ(bag->Write(u"OneTooMany", &number), E_INVALIDARG);
    EXPECT_EQ(bag->Write(u"SRC", &number), S_OK);  // a replacement still fits
    EXPECT_EQ(bag->Count(), kMaxPropertyCount);
}

}  // namespace
