/*
 * Answers type questions straight from dispatch and class tables. An object wraps exactly one
 * table, so one of its two table pointers is null and the methods branch on which one is set. A
 * class object leads on to its interfaces: GetImplementedType makes a new object around an
 * interface's table, whose members can then be fetched by index. Tables are held by address, so
 * they must outlive the objects made from them.
 */
#include "Platform/Com/TableTypeInfo.h"

#include "Platform/Com/ComResults.h"

#include <new>

namespace {

// A null text in a table becomes an empty string.
BStr CopyText(const char* text)
{
    return BStr::FromUtf8(text ? text : "");
}

}  // namespace

HRESULT TableTypeInfo::Create(const DispatchInterface& table, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    // The nothrow form yields null instead of throwing, so HandOutNewObject also receives the
    // out-of-memory case.
    return HandOutNewObject(new (std::nothrow) TableTypeInfo(&table, nullptr), IID_ITypeInfo, reinterpret_cast<void**>(info));
}

HRESULT TableTypeInfo::Create(const DispatchClass& table, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    return HandOutNewObject(new (std::nothrow) TableTypeInfo(nullptr, &table), IID_ITypeInfo, reinterpret_cast<void**>(info));
}

HRESULT TableTypeInfo::QueryInterface(const Guid& iid, void** object)
{
    return QueryInterfaceFrom(iid, object, {{&IID_ITypeInfo, static_cast<ITypeInfo*>(this)}});
}

uint32_t TableTypeInfo::AddRef()
{
    return references_.Increment();
}

uint32_t TableTypeInfo::Release()
{
    return references_.ReleaseOwner(this);
}

HRESULT TableTypeInfo::GetGuid(Guid* guid)
{
    if (!guid)
        return E_POINTER;
    *guid = interface_ ? *interface_->iid : *class_->clsid;
    return S_OK;
}

HRESULT TableTypeInfo::GetKind(TYPEKIND* kind)
{
    if (!kind)
        return E_POINTER;
    *kind = interface_ ? TKIND_DISPATCH : TKIND_COCLASS;
    return S_OK;
}

HRESULT TableTypeInfo::GetDocumentation(BSTR* name, BSTR* description)
{
    const char* nameText = interface_ ? interface_->name : class_->name;
    const char* descriptionText = interface_ ? interface_->description : class_->description;
    try {
        // Both copies are made before either is detached. If the second one throws, neither output
        // has been written and the first is still owned by its BStr.
        BStr nameCopy = CopyText(nameText);
        BStr descriptionCopy = CopyText(descriptionText);
        // Either output may be null when the caller does not want that text.
        if (name)
            *name = nameCopy.Detach();
        if (description)
            *description = descriptionCopy.Detach();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT TableTypeInfo::GetMemberCount(uint32_t* count)
{
    if (!count)
        return E_POINTER;
    *count = interface_ ? static_cast<uint32_t>(interface_->members.size()) : 0;
    return S_OK;
}

// The member handed out points into the table itself, so the caller must not free it. A class
// table has no members, so each index fails there.
HRESULT TableTypeInfo::GetMember(uint32_t index, const DispatchMember** member)
{
    if (!member)
        return E_POINTER;
    *member = nullptr;
    if (!interface_ || index >= interface_->members.size())
        return TYPE_E_ELEMENTNOTFOUND;
    *member = &interface_->members[index];
    return S_OK;
}

// An interface table gives 0, and so does a class without a default interface, even if it has a
// source interface. A default alone gives 1, both give 2. Index 0 is therefore the default
// interface and index 1 the source interface.
HRESULT TableTypeInfo::GetImplementedTypeCount(uint32_t* count)
{
    if (!count)
        return E_POINTER;
    *count = !class_ || !class_->defaultInterface ? 0u : class_->sourceInterface ? 2u : 1u;
    return S_OK;
}

HRESULT TableTypeInfo::GetImplementedType(uint32_t index, int32_t* flags, ITypeInfo** info)
{
    if (!flags || !info)
        return E_POINTER;
    *info = nullptr;
    uint32_t count = 0;
    GetImplementedTypeCount(&count);
    // This check also protects the dereferences below: index 0 passes only when the default
    // interface is set, and index 1 only when the source interface is set too.
    if (index >= count)
        return TYPE_E_ELEMENTNOTFOUND;
    *flags = index == 0 ? IMPLTYPEFLAG_FDEFAULT : IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE;
    return Create(index == 0 ? *class_->defaultInterface : *class_->sourceInterface, info);
}

HRESULT DispatchGetTypeInfo(const DispatchInterface& table, uint32_t index, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    // A dispatch table has a single type info, at index 0.
    if (index != 0)
        return DISP_E_BADINDEX;
    return TableTypeInfo::Create(table, info);
}

HRESULT ClassGetTypeInfo(const DispatchClass& table, ITypeInfo** info)
{
    return TableTypeInfo::Create(table, info);
}

HRESULT ClassGetGuid(const DispatchClass& table, uint32_t kind, Guid* guid)
{
    if (!guid)
        return E_POINTER;
    // Only the default source interface can be asked for; on failure *guid is left as it was.
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID || !table.sourceInterface)
        return E_INVALIDARG;
    *guid = *table.sourceInterface->iid;
    return S_OK;
}
