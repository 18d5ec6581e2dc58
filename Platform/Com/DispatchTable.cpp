/*
 * Answers name lookup and calls for a static table of members. A name becomes an id through
 * DispatchGetIDsOfNames, and DispatchInvoke turns that id and the call flags back into a member.
 * It checks the argument shape and count, converts each argument into a local array in declared
 * order, and only then runs the handler. The order of the checks decides which error a caller sees
 * when several apply. Nothing here keeps state between calls; the table and the object come from
 * the caller.
 */
#include "Platform/Com/DispatchTable.h"

#include "Platform/Com/ComResults.h"

#include <array>

namespace {

// Folds only A to Z on both sides, so other characters must match exactly. The end of both texts
// has to be reached together: a prefix fails because its zero differs from the other side's next
// character. A null on either side matches nothing, so a parameter without a name is never found.
bool NameEquals(const char16_t* name, const char* tableName)
{
    if (!name || !tableName)
        return false;
    for (;; ++name, ++tableName) {
        char16_t a = *name;
        // Going through unsigned char keeps a byte such as 0xE9 at 0x00E9; a signed char would
        // widen to 0xFFE9.
        char16_t b = static_cast<unsigned char>(*tableName);
        if (a >= u'A' && a <= u'Z')
            a = static_cast<char16_t>(a - u'A' + u'a');
        if (b >= u'A' && b <= u'Z')
            b = static_cast<char16_t>(b - u'A' + u'a');
        if (a != b)
            return false;
        if (a == 0)
            return true;
    }
}

const DispatchMember* FindByName(const DispatchInterface& table, const char16_t* name)
{
    for (const DispatchMember& member : table.members)
        if (NameEquals(name, member.name))
            return &member;
    return nullptr;
}

// The positional arguments of a call with its named ones: a property put
// has exactly its one named argument, the value; no call has others.
HRESULT CheckNamedArguments(const DispatchMember& member, const DISPPARAMS& params)
{
    if (member.kind == DISPATCH_PROPERTYPUT) {
        if (params.cNamedArgs != 1 || !params.rgdispidNamedArgs ||
            params.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
            return DISP_E_PARAMNOTFOUND;
        return S_OK;
    }
    return params.cNamedArgs == 0 ? S_OK : DISP_E_NONAMEDARGS;
}

// Clears the converted arguments however the call ends.
class ConvertedArguments {
public:
    ConvertedArguments()
    {
        // Every slot is initialised, used or not, because the destructor clears them all.
        for (VARIANT& value : values_)
            VariantInit(&value);
    }
    ~ConvertedArguments()
    {
        for (VARIANT& value : values_)
            VariantClear(&value);
    }
    ConvertedArguments(const ConvertedArguments&) = delete;
    ConvertedArguments& operator=(const ConvertedArguments&) = delete;

    VARIANT* Data() { return values_.data(); }
    VARIANT& operator[](size_t index) { return values_[index]; }

private:
    std::array<VARIANT, kMaxDispatchParameters> values_;
};

// Fills out with a value of the declared type, or for VT_VARIANT with the argument in its own
// type. The caller passes an initialised out and clears it later, even after a failure.
HRESULT ConvertArgument(const VARIANT& argument, VARTYPE type, VARIANT& out)
{
    if (!IsSupportedVarType(argument.vt))
        return DISP_E_BADVARTYPE;
    if (type != VT_VARIANT)
        return VariantChangeType(&out, &argument, 0, type);
    // Passed as it came; a reference is read through.
    if (argument.vt == (VT_BYREF | VT_VARIANT)) {
        if (!argument.pvarVal)
            return E_POINTER;
        // Only one level of reference is followed: a variant that itself holds a reference is
        // refused.
        if (argument.pvarVal->vt & VT_BYREF || !IsSupportedVarType(argument.pvarVal->vt))
            return DISP_E_BADVARTYPE;
        return VariantCopy(&out, argument.pvarVal);
    }
    if (argument.vt & VT_BYREF) {
        // Dropping the flag asks for the same type by value: VT_BYREF | VT_I4 is converted to
        // VT_I4, so the handler gets no pointer into the caller's memory.
        const VARTYPE plain = static_cast<VARTYPE>(argument.vt & ~VT_BYREF);
        return VariantChangeType(&out, &argument, 0, plain);
    }
    return VariantCopy(&out, &argument);
}

}  // namespace

const DispatchMember* FindDispatchMember(const DispatchInterface& table, DISPID id, uint16_t flags) noexcept
{
    const DispatchMember* fallback = nullptr;
    for (const DispatchMember& member : table.members) {
        if (member.id != id || !(member.kind & flags))
            continue;
        // A call that may be a method or a get takes the method.
        if (member.kind == DISPATCH_METHOD)
            return &member;
        // Without a method the first match in table order wins, so the scan must go on to the end
        // in case a method follows.
        if (!fallback)
            fallback = &member;
    }
    return fallback;
}

HRESULT DispatchGetIDsOfNames(const DispatchInterface& table, const Guid& iid, const char16_t* const* names,
                              uint32_t count, DISPID* ids)
{
    if (iid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    if (count == 0)
        return S_OK;
    if (!names || !ids)
        return E_INVALIDARG;
    const DispatchMember* member = FindByName(table, names[0]);
    ids[0] = member ? member->id : DISPID_UNKNOWN;
    HRESULT result = member ? S_OK : DISP_E_UNKNOWNNAME;
    // Parameter names resolve to their zero-based position, so the second parameter gives 1. One
    // unknown name makes the whole answer DISP_E_UNKNOWNNAME, yet the other ids are still filled
    // in. With an unknown member, every parameter id is DISPID_UNKNOWN.
    for (uint32_t i = 1; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        if (member) {
            for (uint32_t p = 0; p < member->parameterCount && p < kMaxDispatchParameters; ++p)
                if (NameEquals(names[i], member->parameterNames[p]))
                    ids[i] = static_cast<DISPID>(p);
        }
        if (ids[i] == DISPID_UNKNOWN)
            result = DISP_E_UNKNOWNNAME;
    }
    return result;
}

HRESULT DispatchInvoke(const DispatchInterface& table, void* object, DISPID id, const Guid& iid, uint16_t flags,
                       DISPPARAMS* params, VARIANT* result, uint32_t* argumentError)
{
    if (iid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    if (!params || (params->cArgs != 0 && !params->rgvarg) || params->cNamedArgs > params->cArgs)
        return E_INVALIDARG;
    const DispatchMember* member = FindDispatchMember(table, id, flags);
    if (!member || !member->handler)
        return DISP_E_MEMBERNOTFOUND;
    if (const HRESULT named = CheckNamedArguments(*member, *params); FAILED(named))
        return named;
    const uint32_t count = params->cArgs;
    // The second test bounds the fixed array of converted values, whatever count the table
    // declares.
    if (count != member->parameterCount || count > kMaxDispatchParameters)
        return DISP_E_BADPARAMCOUNT;
    ConvertedArguments converted;
    for (uint32_t i = 0; i < count; ++i) {
        // The array holds the last argument first; a put's value, named,
        // is the first entry and the last parameter.
        const uint32_t slot = count - 1 - i;
        // With three arguments, parameter 0 is read from slot 2 and parameter 2 from slot 0.
        const HRESULT conversion = ConvertArgument(params->rgvarg[slot], member->parameters[i], converted[i]);
        if (FAILED(conversion)) {
            if (argumentError)
                *argumentError = slot;
            // Any other failure, such as E_POINTER for a null variant reference, is reported as a
            // type mismatch.
            return conversion == DISP_E_OVERFLOW || conversion == DISP_E_BADVARTYPE ? conversion
                                                                                      : DISP_E_TYPEMISMATCH;
        }
    }
    // Reached only after all conversions succeed, so an earlier error leaves the caller's result
    // untouched. If clearing fails, the variant is reset to empty without freeing anything.
    if (result && FAILED(VariantClear(result)))
        VariantInit(result);
    // No exception crosses the interface.
    try {
        return member->handler(object, DispatchArguments(converted.Data(), count), result);
    } catch (...) {
        // The handler may have written a result before throwing; it is released here.
        if (result && FAILED(VariantClear(result)))
            VariantInit(result);
        return DISP_E_EXCEPTION;
    }
}
