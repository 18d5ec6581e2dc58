/*
 * Tests the counted UTF-16 strings and the tagged values built on them, through both the plain
 * functions and the owning wrappers. The string tests cover length, conversion from and to UTF-8
 * and transfer of ownership. The conversion tests feed a source value and a target type to
 * VariantChangeType, then compare the result code and a printed form of the outcome. Raw strings
 * must be freed by hand unless a wrapper adopts them, and the last test follows reference counts
 * to show that copied values own what they hold.
 */
#include "Platform/Com/BStr.h"
#include "Platform/Com/ComResults.h"
#include "Platform/Com/Variant.h"
#include "tests/support/TestCounter.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <string>

namespace {

using namespace std::string_view_literals;

TEST(BStr, KeepsEmbeddedZerosAndCountsBytesAndUnits)
{
    const std::u16string_view text = u"a\0b\0"sv;
    BSTR raw = SysAllocStringLen(text.data(), static_cast<uint32_t>(text.size()));
    ASSERT_NE(raw, nullptr);
    // The length comes from the stored count and not from a search for a zero: four units, of two
    // bytes each, make eight bytes.
    EXPECT_EQ(SysStringLen(raw), 4u);
    EXPECT_EQ(SysStringByteLen(raw), 8u);
    EXPECT_EQ(BStrView(raw), text);
    EXPECT_EQ(raw[4], u'\0');  // terminated after the stored length
    // A copy of the zero-terminated form stops at the first zero.
    BSTR shortened = SysAllocString(raw);
    EXPECT_EQ(SysStringLen(shortened), 1u);
    SysFreeString(shortened);
    SysFreeString(raw);
}

TEST(BStr, NullIsTheEmptyTextAndAllocationsBeyondTheLimitFail)
{
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_TRUE(BStrView(nullptr).empty());
    SysFreeString(nullptr);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    // The source literal is far shorter than either count, so the count must be refused before any
    // text is read. The second count is the largest a uint32_t holds and would wrap if bytes were
    // computed in 32 bits.
    EXPECT_EQ(SysAllocStringLen(u"x", kMaxBStrLength + 1), nullptr);
    EXPECT_EQ(SysAllocStringLen(u"x", 0xFFFFFFFFu), nullptr);
    // A null source with a length is not an error: it yields that many zero units.
    BSTR zeros = SysAllocStringLen(nullptr, 3);
    ASSERT_NE(zeros, nullptr);
    EXPECT_EQ(BStrView(zeros), u"\0\0\0"sv);
    SysFreeString(zeros);
}

TEST(BStr, ConvertsUtf8BothWaysAndMarksBadBytes)
{
    // Each undecodable byte becomes its own U+FFFD, so the cut-off sequence E2 82 gives two marks.
    // The literal "a\xFF" is split from "b" because b is a hexadecimal digit and would join the
    // escape. The last row uses string views since a plain literal would end at its zero.
    const struct {
        std::string_view utf8;
        std::u16string_view wide;
    } cases[] = {
        {"", u""},
        {"plain", u"plain"},
        {"gr\xC3\xBC\xC3\x9F", u"gr\u00FC\u00DF"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"a\xFF" "b", u"a\uFFFDb"},
        {"\xC3", u"\uFFFD"},
        {"x\xE2\x82", u"x\uFFFD\uFFFD"},
        {"z\0z"sv, u"z\0z"sv},
    };
    for (const auto& test : cases) {
        const BStr text = BStr::FromUtf8(test.utf8);
        EXPECT_EQ(text.View(), test.wide) << test.utf8;
    }
    EXPECT_EQ(BStr(u"gr\u00FC\u00DF").ToUtf8(), "gr\xC3\xBC\xC3\x9F");
}

TEST(BStr, OwnsItsCopiesAndHandsThemOut)
{
    BStr original(u"page");
    BStr copy = original;
    // Different pointers prove a deep copy. With a shared one, both destructors would free the
    // same string.
    EXPECT_NE(copy.Get(), original.Get());
    EXPECT_EQ(copy, original);
    BSTR out = original.Copy();
    EXPECT_EQ(BStrView(out), u"page");
    SysFreeString(out);
    // Detach gives up ownership and leaves null behind, so only the adopting object frees the
    // string. Copy above differs: it hands out a second string, which the caller has to free.
    BSTR detached = original.Detach();
    EXPECT_EQ(original.Get(), nullptr);
    BStr adopted = BStr::Adopt(detached);
    EXPECT_EQ(adopted.View(), u"page");
}

// Sets only the type tag. The caller must fill in the matching member before the value is read.
VARIANT Make(VARTYPE type)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = type;
    return value;
}

// Printed form of a converted value, to compare in one table.
std::string Show(const VARIANT& value)
{
    // The type is part of the printed text, so a right number under a wrong tag, such as "r8 4"
    // for "i4 4", still fails the comparison.
    switch (value.vt) {
    case VT_EMPTY: return "empty";
    case VT_I1: return "i1 " + std::to_string(value.cVal);
    case VT_UI1: return "ui1 " + std::to_string(value.bVal);
    case VT_I2: return "i2 " + std::to_string(value.iVal);
    case VT_UI2: return "ui2 " + std::to_string(value.uiVal);
    case VT_I4: return "i4 " + std::to_string(value.lVal);
    case VT_UI4: return "ui4 " + std::to_string(value.ulVal);
    case VT_R8: {
        char text[32];
        // to_chars writes no terminating zero, so the string is built up to the returned end. It
        // picks the shortest digits that read back to the same value: 5.0 prints as "5".
        const auto end = std::to_chars(text, text + sizeof text, value.dblVal).ptr;
        return "r8 " + std::string(text, end);
    }
    // True must be stored exactly as VARIANT_TRUE. Any other nonzero value prints "other" and so
    // fails a case that expects "true".
    case VT_BOOL: return std::string("bool ") + (value.boolVal == VARIANT_TRUE ? "true" : value.boolVal == 0 ? "false" : "other");
    case VT_BSTR: return "bstr '" + BStr(BStrView(value.bstrVal)).ToUtf8() + "'";
    default: return "vt " + std::to_string(value.vt);
    }
}

struct ConversionCase {
    const char* name;
    Variant source;
    VARTYPE type;
    uint16_t flags;
    HRESULT result;
    std::string shown;  // of the converted value, when it converts
};

TEST(VariantChangeType, ConvertsOrRefusesEachPairWithItsCode)
{
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Text that is a number but
    // does not fit, like 2147483648 for a signed 32-bit target, gives DISP_E_OVERFLOW, while text
    // that is no accepted number gives DISP_E_TYPEMISMATCH. True counts as -1, which is why it
    // overflows an unsigned target. In the embedded zero row the literal is split so that the 3
    // does not become part of the octal escape.
    const ConversionCase cases[] = {
        {"long to text", Variant(-42), VT_BSTR, 0, S_OK, "bstr '-42'"},
        {"real to text", Variant(2.5), VT_BSTR, 0, S_OK, "bstr '2.5'"},
        {"true to text", Variant(true), VT_BSTR, 0, S_OK, "bstr '-1'"},
        {"true to word", Variant(true), VT_BSTR, VARIANT_ALPHABOOL, S_OK, "bstr 'True'"},
        {"empty to text", Variant(), VT_BSTR, 0, S_OK, "bstr ''"},
        {"empty to long", Variant(), VT_I4, 0, S_OK, "i4 0"},
        {"text to long", Variant(u" 640 "), VT_I4, 0, S_OK, "i4 640"},
        {"signed text to long", Variant(u"+7"), VT_I4, 0, S_OK, "i4 7"},
        {"text fraction rounds to even", Variant(u"2.5"), VT_I4, 0, S_OK, "i4 2"},
        {"fraction rounds to even", Variant(3.5), VT_I4, 0, S_OK, "i4 4"},
        {"negative fraction", Variant(-0.5), VT_I4, 0, S_OK, "i4 0"},
        {"text beyond long", Variant(u"2147483648"), VT_I4, 0, DISP_E_OVERFLOW, ""},
        {"real beyond long", Variant(3e9), VT_I4, 0, DISP_E_OVERFLOW, ""},
        {"negative to unsigned", Variant(-1), VT_UI4, 0, DISP_E_OVERFLOW, ""},
        {"big unsigned", Variant(u"4294967295"), VT_UI4, 0, S_OK, "ui4 4294967295"},
        {"beyond a byte", Variant(256), VT_UI1, 0, DISP_E_OVERFLOW, ""},
        {"short range", Variant(-32768), VT_I2, 0, S_OK, "i2 -32768"},
        {"letters to long", Variant(u"12abc"), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
        {"hexadecimal text", Variant(u"0x10"), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
        {"colour text", Variant(u"#FF0000"), VT_UI4, 0, DISP_E_TYPEMISMATCH, ""},
        {"empty text to long", Variant(u""), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
        {"infinity text", Variant(u"inf"), VT_R8, 0, DISP_E_TYPEMISMATCH, ""},
        {"huge exponent", Variant(u"1e999"), VT_R8, 0, DISP_E_OVERFLOW, ""},
        {"embedded zero", Variant(u"12\0" "3"sv), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
        {"text true", Variant(u"TRUE"), VT_BOOL, 0, S_OK, "bool true"},
        {"text false", Variant(u" false "), VT_BOOL, 0, S_OK, "bool false"},
        {"text number to bool", Variant(u"0"), VT_BOOL, 0, S_OK, "bool false"},
        {"text no to bool", Variant(u"no"), VT_BOOL, 0, DISP_E_TYPEMISMATCH, ""},
        {"long to bool", Variant(7), VT_BOOL, 0, S_OK, "bool true"},
        {"bool to long", Variant(true), VT_I4, 0, S_OK, "i4 -1"},
        {"bool to unsigned", Variant(true), VT_UI4, 0, DISP_E_OVERFLOW, ""},
        {"long to real", Variant(5), VT_R8, 0, S_OK, "r8 5"},
        {"text to real", Variant(u"-0.25e1"), VT_R8, 0, S_OK, "r8 -2.5"},
        {"same type", Variant(u"same"), VT_BSTR, 0, S_OK, "bstr 'same'"},
        {"to empty", Variant(9), VT_EMPTY, 0, S_OK, "empty"},
    };
    // The destination is new and empty for each case, so the VT_EMPTY check after a failure shows
    // that no partial result was stored.
    for (const ConversionCase& test : cases) {
        Variant converted;
        EXPECT_EQ(VariantChangeType(&converted, &test.source, test.flags, test.type), test.result) << test.name;
        if (test.result == S_OK)
            EXPECT_EQ(Show(converted), test.shown) << test.name;
        else
            EXPECT_EQ(converted.vt, VT_EMPTY) << test.name;
    }
}

TEST(VariantChangeType, RefusesNullObjectsAndTypesNotHeld)
{
    Variant null;
    // VT_NULL is not treated like VT_EMPTY, which converts to 0 or to empty text in the table
    // above.
    null.vt = VT_NULL;
    Variant converted;
    EXPECT_EQ(VariantChangeType(&converted, &null, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(VariantChangeType(&converted, &null, 0, VT_BSTR), DISP_E_TYPEMISMATCH);

    ComPtr<ITestCounter> counter;
    const Variant object = TestCounter::NewAsVariant(counter);
    ASSERT_EQ(object.vt, VT_DISPATCH);
    EXPECT_EQ(VariantChangeType(&converted, &object, 0, VT_BSTR), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(VariantChangeType(&converted, &object, 0, VT_I4), DISP_E_TYPEMISMATCH);

    VARIANT strange = Make(0x7777);
    EXPECT_EQ(VariantChangeType(&converted, &strange, 0, VT_I4), DISP_E_BADVARTYPE);
    // With a known target this object gives DISP_E_TYPEMISMATCH. The different code here shows
    // that an unknown target type takes precedence over an unsuitable source.
    EXPECT_EQ(VariantChangeType(&converted, &object, 0, 0x7777), DISP_E_BADVARTYPE);
    // A value with an unknown tag is refused and its tag is kept, since nothing tells how its
    // contents should be released.
    EXPECT_EQ(VariantClear(&strange), DISP_E_BADVARTYPE);
    EXPECT_EQ(strange.vt, 0x7777);
}

TEST(VariantChangeType, ConvertsInPlaceAndReadsThroughReferences)
{
    Variant value(u"123");
    ASSERT_EQ(value.ChangeType(VT_I4), S_OK);
    EXPECT_EQ(Show(value), "i4 123");
    // A failed conversion in place leaves the value as it was.
    Variant text(u"many");
    EXPECT_EQ(text.ChangeType(VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Show(text), "bstr 'many'");

    int32_t number = 17;
    // The variant only points at the number, which therefore has to outlive it. The conversion
    // reads the 17 through the pointer.
    VARIANT byReference = Make(VT_BYREF | VT_I4);
    byReference.plVal = &number;
    Variant converted;
    ASSERT_EQ(VariantChangeType(&converted, &byReference, 0, VT_BSTR), S_OK);
    EXPECT_EQ(Show(converted), "bstr '17'");

    Variant inner(u"-3");
    VARIANT toVariant = Make(VT_BYREF | VT_VARIANT);
    toVariant.pvarVal = &inner;
    // The destination still holds the text "17" from the previous conversion, so this call has to
    // replace an occupied value.
    ASSERT_EQ(VariantChangeType(&converted, &toVariant, 0, VT_I4), S_OK);
    EXPECT_EQ(Show(converted), "i4 -3");
    // A reference to a reference is not followed.
    VARIANT twice = Make(VT_BYREF | VT_VARIANT);
    twice.pvarVal = &toVariant;
    EXPECT_EQ(VariantChangeType(&converted, &twice, 0, VT_I4), DISP_E_BADVARTYPE);
    VARIANT dangling = Make(VT_BYREF | VT_I4);
    dangling.plVal = nullptr;
    // The pointer is checked before it is read: a null one is reported as E_POINTER and not as a
    // type error.
    EXPECT_EQ(VariantChangeType(&converted, &dangling, 0, VT_I4), E_POINTER);
}

TEST(Variant, CopiesOwnTheirTextAndObjects)
{
    ComPtr<ITestCounter> counter;
    ASSERT_EQ(TestCounter::Create(IID_ITestCounter, counter.PutVoid()), S_OK);
    // Reads the current reference count without changing it: AddRef raises it by one, and Release
    // returns the number left.
    auto count = [&counter] {
        counter->AddRef();
        return counter->Release();
    };
    {
        Variant object;
        object.vt = VT_UNKNOWN;
        object.punkVal = counter.Get();
        // Assigning the pointer by hand takes no reference, yet the variant releases one when it
        // is destroyed, so one is added for it. The count is then 2, the copy makes it 3, clearing
        // the copy returns it to 2, and leaving the block to 1.
        counter->AddRef();
        Variant copy = object;
        EXPECT_EQ(count(), 3u);
        copy.Clear();
        EXPECT_EQ(copy.vt, VT_EMPTY);
        EXPECT_EQ(count(), 2u);
    }
    EXPECT_EQ(count(), 1u);

    Variant text(u"a\0b"sv);
    Variant copy = text;
    EXPECT_NE(copy.bstrVal, text.bstrVal);
    EXPECT_EQ(BStrView(copy.bstrVal), u"a\0b"sv);
    VARIANT plain;
    VariantInit(&plain);
    // Ownership of the text moves to the plain value and the wrapper becomes empty. From here
    // VariantClear has to free it.
    copy.Detach(&plain);
    EXPECT_EQ(copy.vt, VT_EMPTY);
    EXPECT_EQ(BStrView(plain.bstrVal), u"a\0b"sv);
    EXPECT_EQ(VariantClear(&plain), S_OK);
}

}  // namespace
