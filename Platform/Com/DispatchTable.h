#pragma once
// Dispatch interfaces described by static tables: the members with their
// names, ids, kinds and parameter types answer GetIDsOfNames and Invoke
// (with the argument count and type checks and their standard codes), and
// serve as the type information of the interface and of its class.
#include "Platform/Com/Dispatch.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

constexpr size_t kMaxDispatchParameters = 4;

// The arguments of one call in declared order (first parameter first),
// each already converted to its declared type.
class DispatchArguments {
public:
    DispatchArguments(const VARIANT* values, uint32_t count) noexcept : values_(values), count_(count) {}
    uint32_t Count() const noexcept { return count_; }
    const VARIANT& operator[](uint32_t index) const noexcept { return values_[index]; }
    // The declared-type readers: a VT_BSTR parameter's text (null for the
    // empty text), a VT_I4's number, a VT_BOOL's truth.
    BSTR Text(uint32_t index) const noexcept { return values_[index].bstrVal; }
    int32_t Long(uint32_t index) const noexcept { return values_[index].lVal; }
    bool Bool(uint32_t index) const noexcept { return values_[index].boolVal != VARIANT_FALSE; }

private:
    const VARIANT* values_;
    uint32_t count_;
};

// Runs one member on the object the table was invoked for. result is null
// when the caller wants none; a member with a result type writes it there
// (the variant arrives VT_EMPTY). Its HRESULT is Invoke's answer.
using DispatchHandler = HRESULT (*)(void* object, const DispatchArguments& arguments, VARIANT* result);

struct DispatchMember {
    const char* name;         // compared without case (ASCII)
    DISPID id;
    uint16_t kind;            // exactly one of DISPATCH_METHOD, _PROPERTYGET, _PROPERTYPUT
    uint8_t parameterCount;   // at most kMaxDispatchParameters
    // VT_BSTR, VT_I4, VT_BOOL, or VT_VARIANT (passed as it came, by-reference
    // values read through).
    std::array<VARTYPE, kMaxDispatchParameters> parameters{};
    VARTYPE resultType = VT_EMPTY;  // VT_EMPTY: no result
    DispatchHandler handler = nullptr;  // null in an event interface
    std::array<const char*, kMaxDispatchParameters> parameterNames{};
};

struct DispatchInterface {
    const Guid* iid;
    const char* name;
    const char* description;
    std::span<const DispatchMember> members;
};

// A class of the type library: the default (dual) interface and the source
// (event) interface.
struct DispatchClass {
    const Guid* clsid;
    const char* name;
    const char* description;
    const DispatchInterface* defaultInterface;
    const DispatchInterface* sourceInterface;  // may be null
};

// IDispatch GetIDsOfNames over a table. iid must be IID_NULL
// (DISP_E_UNKNOWNINTERFACE); names[0] a member name (DISP_E_UNKNOWNNAME,
// ids[0] DISPID_UNKNOWN); further names the member's parameter names, by
// position, each unknown one DISPID_UNKNOWN and DISP_E_UNKNOWNNAME.
// E_INVALIDARG for null arrays with a non-zero count.
HRESULT DispatchGetIDsOfNames(const DispatchInterface& table, const Guid& iid, const char16_t* const* names,
                              uint32_t count, DISPID* ids);

// IDispatch Invoke over a table, on object:
// - iid not IID_NULL: DISP_E_UNKNOWNINTERFACE; params null, or arguments
//   without their array: E_INVALIDARG.
// - no member of that id for the flags: DISP_E_MEMBERNOTFOUND (a call with
//   DISPATCH_METHOD | DISPATCH_PROPERTYGET takes the method, else the get).
// - a property put needs exactly one named argument, DISPID_PROPERTYPUT
//   (DISP_E_PARAMNOTFOUND otherwise); other named arguments:
//   DISP_E_NONAMEDARGS.
// - the argument count must be the declared one: DISP_E_BADPARAMCOUNT.
// - each argument is converted to its declared type; a type not held here
//   gives DISP_E_BADVARTYPE, one that does not convert DISP_E_TYPEMISMATCH
//   or DISP_E_OVERFLOW, with *argumentError = its index in rgvarg.
// - then the member's handler runs; its answer is the answer (an exception
//   from it DISP_E_EXCEPTION, with the result left empty).
HRESULT DispatchInvoke(const DispatchInterface& table, void* object, DISPID member, const Guid& iid,
                       uint16_t flags, DISPPARAMS* params, VARIANT* result, uint32_t* argumentError);

// The member of an id for the flags (as Invoke chooses it); null when none.
const DispatchMember* FindDispatchMember(const DispatchInterface& table, DISPID member, uint16_t flags) noexcept;

// The type information of an interface table (index 0 only, else
// DISP_E_BADINDEX) and of a class.
HRESULT DispatchGetTypeInfo(const DispatchInterface& table, uint32_t index, ITypeInfo** info);
HRESULT ClassGetTypeInfo(const DispatchClass& table, ITypeInfo** info);
// IProvideClassInfo2 GetGUID of a class.
HRESULT ClassGetGuid(const DispatchClass& table, uint32_t kind, Guid* guid);

// IDispatch answered from a table, for a class Derived that implements
// Interface (IDispatch or an interface derived from it). The handlers get
// the Derived object.
template <class Interface, class Derived, const DispatchInterface& Table>
class DispatchFromTable : public Interface {
public:
    HRESULT GetTypeInfoCount(uint32_t* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 1;
        return S_OK;
    }
    HRESULT GetTypeInfo(uint32_t index, LCID, ITypeInfo** info) override
    {
        return DispatchGetTypeInfo(Table, index, info);
    }
    HRESULT GetIDsOfNames(const Guid& iid, const char16_t* const* names, uint32_t count, LCID,
                          DISPID* ids) override
    {
        return DispatchGetIDsOfNames(Table, iid, names, count, ids);
    }
    HRESULT Invoke(DISPID member, const Guid& iid, LCID, uint16_t flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO*, uint32_t* argumentError) override
    {
        return DispatchInvoke(Table, static_cast<Derived*>(this), member, iid, flags, params, result,
                              argumentError);
    }

protected:
    ~DispatchFromTable() = default;
};
