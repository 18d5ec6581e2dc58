/*
 * Stores named plain values in a map keyed by the lower-cased name, while each entry keeps the
 * spelling last written. Read and Write check the name and type before touching the map, and copy
 * values so that callers and the bag never share a text. One mutex guards the map; conversions and
 * visitor calls run outside it. Running out of memory in Read or Write becomes E_OUTOFMEMORY
 * instead of an exception.
 */
#include "Platform/Com/PropertyBag.h"

#include "Platform/Com/ComResults.h"

#include <cstddef>
#include <iterator>
#include <new>

namespace {

// The types a bag holds: plain values, no objects or references.
bool IsPlainType(VARTYPE type)
{
    return !(type & VT_BYREF) && type != VT_DISPATCH && type != VT_UNKNOWN && IsSupportedVarType(type);
}

std::u16string LowerCase(std::u16string_view name)
{
    std::u16string lower(name);
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return lower;
}

// A name's length, looking no further than one unit past the limit.
size_t BoundedLength(const char16_t* name)
{
    size_t length = 0;
    // Stops at 257 for a name over the limit of 256, which is how callers tell too long from just
    // fitting, without scanning an unterminated name further.
    while (length <= kMaxPropertyNameLength && name[length] != u'\0')
        ++length;
    return length;
}

}  // namespace

ComPtr<PropertyBag> PropertyBag::Create()
{
    auto* bag = new PropertyBag();
    return ComPtr<PropertyBag>(bag);
}

HRESULT PropertyBag::QueryInterface(const Guid& iid, void** object)
{
    return QueryInterfaceFrom(iid, object,
                              {{&IID_IPropertyBag, static_cast<IPropertyBag*>(this)},
                               {&IID_IPropertyBagNames, static_cast<IPropertyBagNames*>(this)}});
}

uint32_t PropertyBag::AddRef()
{
    return references_.Increment();
}

uint32_t PropertyBag::Release()
{
    return references_.ReleaseOwner(this);
}

HRESULT PropertyBag::Read(const char16_t* name, VARIANT* value, IErrorLog*)
{
    if (!name || !value)
        return E_POINTER;
    const size_t length = BoundedLength(name);
    if (length == 0 || length > kMaxPropertyNameLength)
        return E_INVALIDARG;
    // Taken before anything is written, since value is both the request and the answer.
    const VARTYPE wanted = value->vt;
    if (!IsPlainType(wanted))
        return DISP_E_BADVARTYPE;
    try {
        Variant copy;
        {
            std::lock_guard lock(mutex_);
            const auto found = values_.find(LowerCase(std::u16string_view(name, length)));
            if (found == values_.end())
                return E_INVALIDARG;
            // A copy taken under the lock lets the conversion below run without it, and leaves the
            // stored value in its original type.
            copy = found->second.value;
        }
        if (wanted != VT_EMPTY)
            if (const HRESULT converted = copy.ChangeType(wanted); FAILED(converted))
                return converted;
        // The caller's variant carries only the wanted type: nothing of it
        // is freed.
        *value = static_cast<VARIANT&>(copy);
        // The text now belongs to the caller's variant; emptying the local copy keeps its
        // destructor from freeing that text too.
        VariantInit(&copy);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT PropertyBag::Write(const char16_t* name, VARIANT* value)
{
    if (!name || !value)
        return E_POINTER;
    const size_t length = BoundedLength(name);
    if (length == 0 || length > kMaxPropertyNameLength)
        return E_INVALIDARG;
    if (!IsPlainType(value->vt))
        return DISP_E_BADVARTYPE;
    if (value->vt == VT_BSTR && SysStringLen(value->bstrVal) > kMaxPropertyTextLength)
        return E_INVALIDARG;
    try {
        const std::u16string_view shown(name, length);
        std::u16string key = LowerCase(shown);
        // Built before the lock is taken, so the value is copied without holding up other threads.
        Entry entry{std::u16string(shown), Variant(*value)};
        std::lock_guard lock(mutex_);
        const auto found = values_.find(key);
        if (found != values_.end()) {
            // Replacing comes before the count check, so a full bag still accepts new values for
            // names it already holds.
            found->second = std::move(entry);
            return S_OK;
        }
        if (values_.size() >= kMaxPropertyCount)
            return E_INVALIDARG;
        values_.emplace(std::move(key), std::move(entry));
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT PropertyBag::GetName(uint32_t index, BSTR* name)
{
    if (!name)
        return E_POINTER;
    *name = nullptr;
    std::lock_guard lock(mutex_);
    if (index >= values_.size())
        return S_FALSE;
    // Walks the map from the start, so an index is a position in key order; a new name written
    // between two calls can shift later positions.
    const Entry& entry = std::next(values_.begin(), static_cast<std::ptrdiff_t>(index))->second;
    *name = SysAllocStringLen(entry.name.data(), static_cast<uint32_t>(entry.name.size()));
    return *name ? S_OK : E_OUTOFMEMORY;
}

size_t PropertyBag::Count() const
{
    std::lock_guard lock(mutex_);
    return values_.size();
}

void PropertyBag::ForEach(const std::function<void(std::u16string_view name, const VARIANT& value)>& visit) const
{
    // Visits a snapshot: visit may call back into the bag without deadlocking on the mutex, and
    // its writes do not show up in this walk.
    std::map<std::u16string, Entry> copy;
    {
        std::lock_guard lock(mutex_);
        copy = values_;
    }
    for (const auto& [key, entry] : copy)
        visit(entry.name, entry.value);
}
