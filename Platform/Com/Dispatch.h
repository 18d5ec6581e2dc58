#pragma once
// Late-bound calls: IDispatch, its argument block and the narrow type
// information that describes an interface or a class (there is no binary
// type library: both come from static tables, see DispatchTable.h).
#include "Platform/Com/ComBase.h"
#include "Platform/Com/Variant.h"

#include <cstdint>

using DISPID = int32_t;
using LCID = uint32_t;

constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
constexpr DISPID DISPID_PROPERTYPUT = -3;

constexpr uint16_t DISPATCH_METHOD = 0x1;
constexpr uint16_t DISPATCH_PROPERTYGET = 0x2;
constexpr uint16_t DISPATCH_PROPERTYPUT = 0x4;
constexpr uint16_t DISPATCH_PROPERTYPUTREF = 0x8;

constexpr LCID LOCALE_USER_DEFAULT = 0x400;

// Arguments of one call, last argument first; named arguments come first
// in the array and are named by rgdispidNamedArgs.
struct DISPPARAMS {
    VARIANT* rgvarg;
    DISPID* rgdispidNamedArgs;
    uint32_t cArgs;
    uint32_t cNamedArgs;
};

// Filled by a member that fails with DISP_E_EXCEPTION; the caller frees the
// two texts.
struct EXCEPINFO {
    uint16_t wCode;
    BSTR bstrSource;
    BSTR bstrDescription;
    HRESULT scode;
};

struct ITypeInfo;

struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(uint32_t* count) = 0;
    virtual HRESULT GetTypeInfo(uint32_t index, LCID locale, ITypeInfo** info) = 0;
    // names[0] is a member's name, the others its parameters' names.
    virtual HRESULT GetIDsOfNames(const Guid& iid, const char16_t* const* names, uint32_t count, LCID locale,
                                  DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID member, const Guid& iid, LCID locale, uint16_t flags, DISPPARAMS* params,
                           VARIANT* result, EXCEPINFO* exception, uint32_t* argumentError) = 0;
};

inline const Guid IID_IDispatch{0x00020400, 0x00000000, 0x000000C0, 0x46000000};

struct DispatchMember;

enum TYPEKIND : int32_t {
    TKIND_DISPATCH = 4,
    TKIND_COCLASS = 5,
};

// Flags of a class's implemented types.
constexpr int32_t IMPLTYPEFLAG_FDEFAULT = 0x1;
constexpr int32_t IMPLTYPEFLAG_FSOURCE = 0x2;

// What a type library would say of one interface or class: its identifier,
// kind, name and description; an interface's members; a class's
// implemented interfaces (the default one, then the source one).
struct ITypeInfo : IUnknown {
    virtual HRESULT GetGuid(Guid* guid) = 0;
    virtual HRESULT GetKind(TYPEKIND* kind) = 0;
    // Either out pointer may be null.
    virtual HRESULT GetDocumentation(BSTR* name, BSTR* description) = 0;
    virtual HRESULT GetMemberCount(uint32_t* count) = 0;
    // The table's own entry (static, not owned); TYPE_E_ELEMENTNOTFOUND
    // past the end.
    virtual HRESULT GetMember(uint32_t index, const DispatchMember** member) = 0;
    virtual HRESULT GetImplementedTypeCount(uint32_t* count) = 0;
    virtual HRESULT GetImplementedType(uint32_t index, int32_t* flags, ITypeInfo** info) = 0;
};

inline const Guid IID_ITypeInfo{0x7C0D0001, 0x43A15E20, 0x8A1C6B2D, 0x3F90E457};

// The class information of an object, served from the same tables.
struct IProvideClassInfo : IUnknown {
    virtual HRESULT GetClassInfo(ITypeInfo** info) = 0;
};

constexpr uint32_t GUIDKIND_DEFAULT_SOURCE_DISP_IID = 1;

struct IProvideClassInfo2 : IProvideClassInfo {
    // GUIDKIND_DEFAULT_SOURCE_DISP_IID: the class's event interface;
    // E_INVALIDARG for any other kind.
    virtual HRESULT GetGUID(uint32_t kind, Guid* guid) = 0;
};

inline const Guid IID_IProvideClassInfo{0x7C0D0002, 0x43A15E20, 0x8A1C6B2D, 0x3F90E457};
inline const Guid IID_IProvideClassInfo2{0x7C0D0003, 0x43A15E20, 0x8A1C6B2D, 0x3F90E457};
