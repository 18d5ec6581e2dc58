/*
 * Checks the late-bound side of an object, where names become ids, ids become calls, and type
 * information describes both. The tests go through one IDispatch pointer created by the fixture,
 * and Call packs arguments the way Invoke wants them. Large tables of cases run against a single
 * counter, so a row sees what earlier rows did to it. Output variables often start with odd
 * values, which shows whether the call really wrote them.
 */
#include "Platform/Com/ComResults.h"
#include "Platform/Com/TableTypeInfo.h"
#include "tests/support/TestCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_view_literals;

class DispatchTest : public ::testing::Test {
protected:
    DispatchTest() { EXPECT_EQ(TestCounter::Create(IID_IDispatch, dispatch_.PutVoid()), S_OK); }

    // Invokes with the arguments in declared order (they are passed last
    // first) and, for a put, the named value argument.
    HRESULT Call(DISPID member, uint16_t flags, std::vector<Variant> arguments, Variant* result = nullptr,
                 uint32_t* argumentError = nullptr)
    {
        // For join("a", 2, true) this gives {true, 2, "a"}. Argument errors are reported as
        // positions in this reversed array.
        std::vector<Variant> reversed(arguments.rbegin(), arguments.rend());
        // The parameters point at this variable and at the reversed array, so both must live until
        // Invoke returns.
        DISPID named = DISPID_PROPERTYPUT;
        // A put has to name its value argument DISPID_PROPERTYPUT. The comparison is exact, so
        // combined flags such as method or get pass no names. An empty list gives a null array, as
        // there is nothing to point at.
        DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), flags == DISPATCH_PROPERTYPUT ? &named : nullptr,
                          static_cast<uint32_t>(reversed.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
        return dispatch_->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr,
                                 argumentError);
    }

    ComPtr<IDispatch> dispatch_;
};

TEST_F(DispatchTest, NamesMapToTheirIdsWithoutRegardToCase)
{
    // The first name is the member and those after it are its parameters, whose ids are their
    // positions: number is 1 and FLAG is 2. When one name fails, the others keep the ids found for
    // them. A shortened name, a null and a letter outside ASCII must not match.
    const struct {
        std::vector<const char16_t*> names;
        HRESULT result;
        std::vector<DISPID> ids;
    } cases[] = {
        {{u"add"}, S_OK, {kCounterAdd}},
        {{u"ADD"}, S_OK, {kCounterAdd}},
        {{u"Label"}, S_OK, {kCounterLabel}},
        {{u"join", u"number", u"FLAG"}, S_OK, {kCounterJoin, 1, 2}},
        {{u"join", u"colour"}, DISP_E_UNKNOWNNAME, {kCounterJoin, DISPID_UNKNOWN}},
        {{u"subtract"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
        {{u"add\u00E9"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
        {{u""}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
        {{nullptr}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
        {{u"ad"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
    };
    for (const auto& test : cases) {
        // Prefilled so that a slot the call leaves unwritten shows up as 12345.
        std::vector<DISPID> ids(test.names.size(), 12345);
        EXPECT_EQ(dispatch_->GetIDsOfNames(IID_NULL, test.names.data(), static_cast<uint32_t>(test.names.size()),
                                           LOCALE_USER_DEFAULT, ids.data()),
                  test.result);
        EXPECT_EQ(ids, test.ids);
    }
    const char16_t* name = u"add";
    DISPID id = 0;
    // The first argument is reserved and must be IID_NULL, so another id is refused although the
    // name is known.
    EXPECT_EQ(dispatch_->GetIDsOfNames(IID_IDispatch, &name, 1, 0, &id), DISP_E_UNKNOWNINTERFACE);
    EXPECT_EQ(dispatch_->GetIDsOfNames(IID_NULL, nullptr, 1, 0, &id), E_INVALIDARG);
    EXPECT_EQ(dispatch_->GetIDsOfNames(IID_NULL, &name, 1, 0, nullptr), E_INVALIDARG);
}

// The result points at the target without owning it, so the target must outlive every use of it.
VARIANT Reference(VARIANT* target)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BYREF | VT_VARIANT;
    value.pvarVal = target;
    return value;
}

// Changes the type tag and sets no value, which suits cases that are to be refused for the type
// alone.
Variant OfType(VARTYPE type)
{
    Variant value;
    value.vt = type;
    return value;
}

TEST_F(DispatchTest, InvokeChecksCountsAndTypesBeforeRunningTheMember)
{
    // One row refers to this variable by address, so it must be declared before the table and
    // outlive it.
    Variant text(u"x");
    // Text and numbers are converted where they can be: " 12 " becomes 12, and 2.5 becomes 2
    // because halves round to the even number. The value 1e12 is beyond 2147483647, the largest
    // 32-bit number, so it overflows instead of being cut.
    const struct {
        const char* name;
        DISPID member;
        uint16_t flags;
        std::vector<Variant> arguments;
        HRESULT result;
        // Counted in passed order, last argument first. In join("a", "two", true) the bad text has
        // index 1, a bad first argument has index 2 and a bad last one index 0.
        uint32_t argumentError;  // checked when the call fails on an argument
        // Compared after conversion to text, and skipped when empty. The row with an embedded zero
        // gives its length of 8, since the text would otherwise end after the first letter.
        std::string shown;       // result of a good call
    } cases[] = {
        {"method", kCounterJoin, DISPATCH_METHOD, {Variant(u"a"), Variant(2), Variant(true)}, S_OK, 0, "a:2:yes"},
        {"converted arguments", kCounterJoin, DISPATCH_METHOD, {Variant(7), Variant(u" 12 "), Variant(u"false")},
         S_OK, 0, "7:12:no"},
        {"method or get", kCounterJoin, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
         {Variant(u"b"), Variant(0), Variant(0)}, S_OK, 0, "b:0:no"},
        {"fraction rounds", kCounterJoin, DISPATCH_METHOD, {Variant(u""), Variant(2.5), Variant(1)}, S_OK, 0,
         ":2:yes"},
        {"embedded zero", kCounterJoin, DISPATCH_METHOD, {Variant(u"a\0b"sv), Variant(1), Variant(false)}, S_OK,
         0, std::string("a\0b:1:no", 8)},
        {"too few", kCounterJoin, DISPATCH_METHOD, {Variant(u"a"), Variant(2)}, DISP_E_BADPARAMCOUNT, 0, ""},
        {"too many", kCounterAdd, DISPATCH_METHOD, {Variant(1), Variant(2)}, DISP_E_BADPARAMCOUNT, 0, ""},
        {"none for one", kCounterAdd, DISPATCH_METHOD, {}, DISP_E_BADPARAMCOUNT, 0, ""},
        {"one for none", kCounterReset, DISPATCH_METHOD, {Variant(1)}, DISP_E_BADPARAMCOUNT, 0, ""},
        {"five arguments", kCounterJoin, DISPATCH_METHOD, {Variant(1), Variant(1), Variant(1), Variant(1), Variant(1)},
         DISP_E_BADPARAMCOUNT, 0, ""},
        {"text for a number", kCounterJoin, DISPATCH_METHOD, {Variant(u"a"), Variant(u"two"), Variant(true)},
         DISP_E_TYPEMISMATCH, 1, ""},
        {"overflow", kCounterJoin, DISPATCH_METHOD, {Variant(u"a"), Variant(1e12), Variant(true)}, DISP_E_OVERFLOW,
         1, ""},
        {"null text", kCounterJoin, DISPATCH_METHOD, {OfType(VT_NULL), Variant(1), Variant(true)},
         DISP_E_TYPEMISMATCH, 2, ""},
        {"word for a flag", kCounterJoin, DISPATCH_METHOD, {Variant(u"a"), Variant(1), Variant(u"maybe")},
         DISP_E_TYPEMISMATCH, 0, ""},
        {"object for a number", kCounterAdd, DISPATCH_METHOD, {OfType(VT_DISPATCH)}, DISP_E_TYPEMISMATCH, 0, ""},
        {"unknown member", 99, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND, 0, ""},
        {"get of a method", kCounterAdd, DISPATCH_PROPERTYGET, {Variant(1)}, DISP_E_MEMBERNOTFOUND, 0, ""},
        {"call of a property", kCounterTotal, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND, 0, ""},
        {"put of a read-only", kCounterTotal, DISPATCH_PROPERTYPUT, {Variant(1)}, DISP_E_MEMBERNOTFOUND, 0, ""},
        {"get", kCounterTotal, DISPATCH_PROPERTYGET, {}, S_OK, 0, "0"},
        {"put", kCounterLabel, DISPATCH_PROPERTYPUT, {Variant(u"page")}, S_OK, 0, ""},
        {"variant by reference", kCounterEcho, DISPATCH_METHOD, {Variant(Reference(&text))}, S_OK, 0, "x"},
        {"member's own answer", kCounterReset, DISPATCH_METHOD, {}, S_FALSE, 0, ""},
        {"member throws", kCounterFail, DISPATCH_METHOD, {}, DISP_E_EXCEPTION, 0, ""},
    };
    // The rows share one counter. The "get" row can expect 0 because the earlier add rows are
    // refused before the member runs, so a new row with a good add must come after it.
    for (const auto& test : cases) {
        Variant result;
        // No row has an argument at index 77, so an index that was not written fails the
        // comparison.
        uint32_t argumentError = 77;
        EXPECT_EQ(Call(test.member, test.flags, test.arguments, &result, &argumentError), test.result) << test.name;
        if (FAILED(test.result)) {
            // A failed call must leave the result empty, so that a caller who skips the code finds
            // no half-made value.
            EXPECT_EQ(result.vt, VT_EMPTY) << test.name;
            // Other failures, such as a wrong count or an unknown member, do not concern one
            // argument, so the index is not compared for them.
            if (test.result == DISP_E_TYPEMISMATCH || test.result == DISP_E_OVERFLOW) {
                EXPECT_EQ(argumentError, test.argumentError) << test.name;
            }
        } else if (!test.shown.empty()) {
            // Converts in place so that numbers and texts can share one expected column: a total
            // of 0 becomes "0".
            ASSERT_EQ(result.ChangeType(VT_BSTR), S_OK) << test.name;
            EXPECT_EQ(BStr(BStrView(result.bstrVal)).ToUtf8(), test.shown) << test.name;
        }
    }
}

TEST_F(DispatchTest, PutsNeedTheirNamedValueAndOtherNamedArgumentsAreRefused)
{
    Variant value(u"named");
    DISPID putName = DISPID_PROPERTYPUT;
    DISPID otherName = 0;
    // The fields are the arguments, the names, the number of arguments and the number of names.
    DISPPARAMS put{&value, &putName, 1, 1};
    DISPPARAMS unnamedPut{&value, nullptr, 1, 0};
    DISPPARAMS wrongName{&value, &otherName, 1, 1};
    // The same contents as wrongName, but sent to a method. The answer differs: a put misses its
    // value, while a method takes no named arguments.
    DISPPARAMS namedToMethod{&value, &otherName, 1, 1};
    // Claims two names although putName is a single id, so the counts must be compared before the
    // names are read.
    DISPPARAMS moreNamesThanArguments{&value, &putName, 1, 2};
    const struct {
        DISPID member;
        uint16_t flags;
        DISPPARAMS* params;
        HRESULT result;
    } cases[] = {
        {kCounterLabel, DISPATCH_PROPERTYPUT, &put, S_OK},
        {kCounterLabel, DISPATCH_PROPERTYPUT, &unnamedPut, DISP_E_PARAMNOTFOUND},
        {kCounterLabel, DISPATCH_PROPERTYPUT, &wrongName, DISP_E_PARAMNOTFOUND},
        {kCounterJoin, DISPATCH_METHOD, &namedToMethod, DISP_E_NONAMEDARGS},
        {kCounterLabel, DISPATCH_PROPERTYPUT, &moreNamesThanArguments, E_INVALIDARG},
        {kCounterLabel, DISPATCH_PROPERTYPUT, nullptr, E_INVALIDARG},
    };
    for (const auto& test : cases)
        EXPECT_EQ(dispatch_->Invoke(test.member, IID_NULL, 0, test.flags, test.params, nullptr, nullptr, nullptr),
                  test.result);
    // A type not held here cannot even be copied into a table of cases.
    VARIANT strange;
    VariantInit(&strange);
    // An unknown type is answered with DISP_E_BADVARTYPE, which differs from the mismatch given
    // for a known type that cannot be converted.
    strange.vt = 0x7777;
    DISPPARAMS strangeArgument{&strange, nullptr, 1, 0};
    uint32_t argumentError = 5;
    EXPECT_EQ(dispatch_->Invoke(kCounterAdd, IID_NULL, 0, DISPATCH_METHOD, &strangeArgument, nullptr, nullptr,
                                &argumentError),
              DISP_E_BADVARTYPE);
    EXPECT_EQ(argumentError, 0u);
    // Claims one argument without an array to read it from, so the pointer must be checked before
    // the first access.
    DISPPARAMS missingArray{nullptr, nullptr, 1, 0};
    EXPECT_EQ(dispatch_->Invoke(kCounterAdd, IID_NULL, 0, DISPATCH_METHOD, &missingArray, nullptr, nullptr, nullptr),
              E_INVALIDARG);
    // These parameters carry a name, which a method would refuse by itself. The answer shows that
    // the interface id is checked first.
    EXPECT_EQ(dispatch_->Invoke(kCounterAdd, IID_IDispatch, 0, DISPATCH_METHOD, &put, nullptr, nullptr, nullptr),
              DISP_E_UNKNOWNINTERFACE);
}

TEST_F(DispatchTest, CallsReachTheObjectAndResultsMayBeDeclined)
{
    // The text "40" is converted and added, then 2, so the total read back below is 42.
    ASSERT_EQ(Call(kCounterAdd, DISPATCH_METHOD, {Variant(u"40")}), S_OK);
    ASSERT_EQ(Call(kCounterAdd, DISPATCH_METHOD, {Variant(2)}), S_OK);
    ASSERT_EQ(Call(kCounterLabel, DISPATCH_PROPERTYPUT, {Variant(u"tally")}), S_OK);
    Variant total;
    ASSERT_EQ(Call(kCounterTotal, DISPATCH_PROPERTYGET, {}, &total), S_OK);
    // The type is checked as well, because a total returned as text would also look right once
    // converted.
    EXPECT_EQ(total.vt, VT_I4);
    EXPECT_EQ(total.lVal, 42);
    Variant label;
    ASSERT_EQ(Call(kCounterLabel, DISPATCH_PROPERTYGET, {}, &label), S_OK);
    EXPECT_EQ(BStrView(label.bstrVal), u"tally");
    // A result variant that still holds a value is cleared, not leaked.
    ASSERT_EQ(Call(kCounterLabel, DISPATCH_PROPERTYGET, {}, &label), S_OK);
    // A null result pointer means the caller does not want the value, and the call still succeeds.
    EXPECT_EQ(Call(kCounterTotal, DISPATCH_PROPERTYGET, {}, nullptr), S_OK);
}

TEST_F(DispatchTest, TypeInformationComesFromTheTables)
{
    uint32_t count = 0;
    ASSERT_EQ(dispatch_->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    ComPtr<ITypeInfo> info;
    // With a count of 1 the sole valid index is 0, so 1 is the first one out of range.
    EXPECT_EQ(dispatch_->GetTypeInfo(1, 0, info.Put()), DISP_E_BADINDEX);
    ASSERT_EQ(dispatch_->GetTypeInfo(0, 0, info.Put()), S_OK);
    Guid guid;
    ASSERT_EQ(info->GetGuid(&guid), S_OK);
    EXPECT_EQ(guid, IID_ITestCounter);
    ASSERT_EQ(info->GetMemberCount(&count), S_OK);
    // Must hold before members are fetched by position. The count and the indexes below follow the
    // order of the counter's table, so a member added there changes them.
    ASSERT_EQ(count, 8u);
    const DispatchMember* member = nullptr;
    ASSERT_EQ(info->GetMember(4, &member), S_OK);
    EXPECT_STREQ(member->name, "join");
    // Index 8 is the first past the end of eight members. The pointer held "join" until now and
    // must be cleared.
    EXPECT_EQ(info->GetMember(8, &member), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(member, nullptr);

    ComPtr<IProvideClassInfo2> classInfo;
    // Moves from the description of one interface to that of the class, which names its event
    // interface.
    ASSERT_EQ(dispatch_.As(IID_IProvideClassInfo2, classInfo), S_OK);
    ASSERT_EQ(classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &guid), S_OK);
    EXPECT_EQ(guid, DIID_TestCounterEvents);
    EXPECT_EQ(classInfo->GetGUID(2, &guid), E_INVALIDARG);
    ComPtr<ITypeInfo> coclass;
    ASSERT_EQ(classInfo->GetClassInfo(coclass.Put()), S_OK);
    TYPEKIND kind{};
    ASSERT_EQ(coclass->GetKind(&kind), S_OK);
    EXPECT_EQ(kind, TKIND_COCLASS);
    ASSERT_EQ(coclass->GetImplementedTypeCount(&count), S_OK);
    // Index 0 and index 1 are valid, and 1 is the interface the object calls out on. That makes 2
    // the first index refused at the end of this test.
    ASSERT_EQ(count, 2u);
    int32_t flags = 0;
    ComPtr<ITypeInfo> source;
    ASSERT_EQ(coclass->GetImplementedType(1, &flags, source.Put()), S_OK);
    // Both flags together mark the default event interface, the one a client looks for when it
    // wants to connect a sink.
    EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
    BStr name;
    ASSERT_EQ(source->GetDocumentation(name.Put(), nullptr), S_OK);
    EXPECT_EQ(name.View(), u"_TestCounterEvents");
    EXPECT_EQ(coclass->GetImplementedType(2, &flags, source.Put()), TYPE_E_ELEMENTNOTFOUND);
}

}  // namespace
