#pragma once
// The common shape of every per-type virtual asset: its type's attribute
// table, and Clone through the copy constructor. The typed get and
// set operations are made from the type's attribute list.
#include "Core/VirtualAssets/VAsset.h"
#include "Core/VirtualAssets/VAssetMediator.h"

#include <type_traits>
#include <utility>

template <typename Self, typename Base, typename Table>
class VAssetOf : public Base {
public:
    VAssetOf() = default;
    explicit VAssetOf(const Publishable& data) : Base(data) {}
    VAssetOf(const VAssetOf& other) : Base(other) {}

    // A table holds nothing of its own, so all assets of a type share one;
    // never destroyed, so a thread still running at exit finds it whole.
    AttributeTable* GetAttributeTable() override
    {
        static Table& table = *new Table;
        return &table;
    }

    VAsset* Clone(bool withChildren, bool registerClone) override
    {
        auto* copy = new Self(static_cast<const Self&>(*this));
        if (registerClone && this->GetMediator())
            this->GetMediator()->AddAsset(copy);
        if (withChildren)
            this->CloneChildrenInto(copy);
        return copy;
    }
};

// The typed get and set of one attribute list entry, by id through the
// asset's table. A set answers whether the table took the value.
#define TUVIK_VASSET_TYPED_ACCESS(AttrId, Name, Type, Default, Rule) \
    virtual Type Get##Name()                                        \
    {                                                               \
        Type value{};                                               \
        this->GetTypedAttribute(AttrId, value);                     \
        return value;                                               \
    }                                                               \
    virtual bool Set##Name(const Type& value) { return this->SetTypedAttribute(AttrId, value); }

// The same for one named attribute of a data-object class, taking its id
// and type from the class.
#define TUVIK_VASSET_TYPED_ACCESS_OF(Data, Name) \
    TUVIK_VASSET_TYPED_ACCESS(Data::Get##Name##Id(), Name,                                \
                              std::remove_reference_t<decltype(std::declval<Data&>().Get##Name())>, (), Plain)
