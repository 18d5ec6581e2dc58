#pragma once
// The type information of a dispatch table or of a class table, as an
// object: what a type library would answer, served from the tables.
#include "Platform/Com/DispatchTable.h"

class TableTypeInfo final : public ITypeInfo {
public:
    // *info is AddRef'd.
    static HRESULT Create(const DispatchInterface& table, ITypeInfo** info);
    static HRESULT Create(const DispatchClass& table, ITypeInfo** info);

    HRESULT QueryInterface(const Guid& iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    HRESULT GetGuid(Guid* guid) override;
    HRESULT GetKind(TYPEKIND* kind) override;
    HRESULT GetDocumentation(BSTR* name, BSTR* description) override;
    HRESULT GetMemberCount(uint32_t* count) override;
    HRESULT GetMember(uint32_t index, const DispatchMember** member) override;
    HRESULT GetImplementedTypeCount(uint32_t* count) override;
    HRESULT GetImplementedType(uint32_t index, int32_t* flags, ITypeInfo** info) override;

private:
    TableTypeInfo(const DispatchInterface* interfaceTable, const DispatchClass* classTable) noexcept
        : interface_(interfaceTable), class_(classTable) {}
    friend class ::ComRefCount;
    ~TableTypeInfo() = default;

    ComRefCount references_;
    const DispatchInterface* interface_;
    const DispatchClass* class_;
};
