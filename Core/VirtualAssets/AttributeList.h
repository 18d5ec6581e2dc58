#pragma once
// A type's attributes are written once, as a list of
//   X(id, Name, stored type, (default constructor arguments), setter rule)
// and the data object's fields, getters, id functions and setters, its
// assignment and its attribute table's registration are all made from that
// list. A setter rule is Plain (the notifying setter) or Custom (declared
// here, written by hand beside the class).
#include "Core/VirtualAssets/AttributeField.h"

#define TUVIK_ATTRIBUTE_SETTER_Plain(AttrId, Name, Type) \
    void Set##Name(Type value) { AttributeField::Set(GetObserver(), AttrId, Name##_, value); }
#define TUVIK_ATTRIBUTE_SETTER_Custom(AttrId, Name, Type) void Set##Name(Type value);

// Public members of one attribute.
#define TUVIK_ATTRIBUTE_MEMBERS(AttrId, Name, Type, Default, Rule) \
    Type& Get##Name() { return Name##_; }                         \
    static constexpr int32_t Get##Name##Id() { return AttrId; }   \
    TUVIK_ATTRIBUTE_SETTER_##Rule(AttrId, Name, Type)

// The stored field with its default.
#define TUVIK_ATTRIBUTE_FIELD(Id, Name, Type, Default, Rule) \
    Type Name##_ = AttributeField::DefaultValue<Type>::Make Default;

// Copies one value from `source` (a data object of the same class).
#define TUVIK_ATTRIBUTE_COPY(Id, Name, Type, Default, Rule) AttributeField::CopyValue(Name##_, source->Name##_);

// Registers one attribute of class `Owner` with `registrar`.
#define TUVIK_ATTRIBUTE_REGISTER(Id, Name, Type, Default, Rule) \
    registrar.Add<Owner, Type>(Id, #Name, &Owner::Set##Name, &Owner::Get##Name);

// Assign of a data-object class: its own values when `other` is of its
// class and another object, then the base class's.
#define TUVIK_PUBLISHABLE_ASSIGN(Class, Base, List)                                  \
    void Class::Assign(const Publishable& other)                                      \
    {                                                                                 \
        if (const auto* source = dynamic_cast<const Class*>(&other); source && source != this) { \
            List(TUVIK_ATTRIBUTE_COPY)                                                \
        }                                                                             \
        Base::Assign(other);                                                          \
    }
