/*
 * Keeps the ownership rules of VARIANT: a value owns its string or its object reference, while a
 * by-reference value owns nothing. The free functions report failures as HRESULTs. The Variant
 * class builds on them, turning a failed copy into an exception, and moves content without copying
 * in Attach and Detach.
 */
#include "Platform/Com/Variant.h"

#include "Platform/Com/ComResults.h"
#include "Platform/Com/Dispatch.h"

#include <new>
#include <stdexcept>

namespace {

// Constructors and assignment cannot return an HRESULT, so running out of memory becomes bad_alloc
// and any other failure invalid_argument.
void CopyOrThrow(VARIANT* dest, const VARIANT* source)
{
    const HRESULT result = VariantCopy(dest, source);
    if (result == E_OUTOFMEMORY)
        throw std::bad_alloc();
    if (FAILED(result))
        throw std::invalid_argument("a variant of a type not held here");
}

}  // namespace

// VT_VARIANT by itself is refused; it is held only together with VT_BYREF.
bool IsSupportedVarType(VARTYPE type) noexcept
{
    switch (type) {
    case VT_EMPTY: case VT_NULL: case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4:
    case VT_INT: case VT_UINT: case VT_R4: case VT_R8: case VT_BOOL: case VT_ERROR: case VT_BSTR:
    case VT_DISPATCH: case VT_UNKNOWN:
    case VT_BYREF | VT_I4: case VT_BYREF | VT_BOOL: case VT_BYREF | VT_BSTR: case VT_BYREF | VT_VARIANT:
        return true;
    default:
        return false;
    }
}

void VariantInit(VARIANT* value) noexcept
{
    value->vt = VT_EMPTY;
    // The double is as wide as the union's largest members, so this zeroes all of it.
    value->dblVal = 0;
}

HRESULT VariantClear(VARIANT* value) noexcept
{
    if (!value)
        return E_POINTER;
    if (!IsSupportedVarType(value->vt))
        return DISP_E_BADVARTYPE;
    // The type is compared whole, so VT_BYREF | VT_BSTR does not match and the caller's string is
    // left alone.
    if (value->vt == VT_BSTR)
        SysFreeString(value->bstrVal);
    else if ((value->vt == VT_DISPATCH || value->vt == VT_UNKNOWN) && value->punkVal)
        value->punkVal->Release();
    VariantInit(value);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* source) noexcept
{
    if (!dest || !source)
        return E_POINTER;
    if (!IsSupportedVarType(source->vt))
        return DISP_E_BADVARTYPE;
    if (dest == source)
        return S_OK;
    // The copy gets its own string or reference before dest is cleared. A failed allocation thus
    // leaves dest untouched, and an object shared by both values is not released too early.
    VARIANT copy = *source;
    if (source->vt == VT_BSTR && source->bstrVal) {
        copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
        if (!copy.bstrVal)
            return E_OUTOFMEMORY;
    } else if ((source->vt == VT_DISPATCH || source->vt == VT_UNKNOWN) && source->punkVal) {
        source->punkVal->AddRef();
    }
    const HRESULT cleared = VariantClear(dest);
    if (FAILED(cleared)) {
        // dest holds a type that cannot be cleared, so the string or reference just taken is given
        // back.
        VariantClear(&copy);
        return cleared;
    }
    *dest = copy;
    return S_OK;
}

Variant::Variant(int32_t value) noexcept
{
    vt = VT_I4;
    // Zeroes the whole union first, since lVal fills only four of its eight bytes.
    dblVal = 0;
    lVal = value;
}

Variant::Variant(bool value) noexcept
{
    vt = VT_BOOL;
    dblVal = 0;
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

Variant::Variant(double value) noexcept
{
    vt = VT_R8;
    dblVal = value;
}

Variant::Variant(std::u16string_view text)
{
    VariantInit(this);
    vt = VT_BSTR;
    bstrVal = BStr(text).Detach();
}

Variant::Variant(const BStr& text) : Variant(text.View()) {}

Variant::Variant(const VARIANT& other)
{
    VariantInit(this);
    CopyOrThrow(this, &other);
}

Variant::Variant(const Variant& other) : Variant(static_cast<const VARIANT&>(other)) {}

Variant& Variant::operator=(const Variant& other)
{
    CopyOrThrow(this, &other);
    return *this;
}

// Moves the bits with no new string or AddRef, so other must be emptied to leave one owner. other
// must not be this value itself, whose content would be cleared first.
void Variant::Attach(VARIANT* other) noexcept
{
    VariantClear(this);
    *static_cast<VARIANT*>(this) = *other;
    VariantInit(other);
}

// dest must already be initialised, because clearing it reads its type.
void Variant::Detach(VARIANT* dest) noexcept
{
    VariantClear(dest);
    *dest = *static_cast<VARIANT*>(this);
    VariantInit(this);
}
