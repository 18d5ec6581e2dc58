/*
 * Copies asset values and manages the named parameters, whose map is made on first need and then
 * kept until the object dies.
 */
#include "Core/VirtualAssets/Publishable.h"

#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/Prefetch.h"

void Publishable::Assign(const Publishable& other)
{
    if (&other == this)
        return;
    const Publishable* source = &other;
    TUVIK_ASSET_ATTRIBUTES(TUVIK_ATTRIBUTE_COPY)
    // A map once made stays, so a reference GetParameters gave out lives on.
    if (parameters_)
        *parameters_ = other.GetParameters();
    else if (other.parameters_ && !other.parameters_->empty())
        parameters_ = std::make_unique<ParameterMap>(*other.parameters_);
}

void Publishable::PrefetchHeldValues() const noexcept { PrefetchLines<1>(Name_.GetText()); }

Publishable* Publishable::Clone() const
{
    auto* copy = new Publishable(kTypeFlagAsset);
    copy->Assign(*this);
    return copy;
}

void Publishable::AddParameter(const WideString& name, const CBVSParam& parameter)
{
    // emplace keeps an existing entry, so the old one must go first for the new value to win.
    // Pointers from FindParameter to that entry end here.
    RemoveParameter(name);
    if (!parameters_)
        parameters_ = std::make_unique<ParameterMap>();
    parameters_->emplace(name, parameter);
}

void Publishable::RemoveParameter(const WideString& name)
{
    if (parameters_)
        parameters_->erase(name);
}

void Publishable::ClearParameters()
{
    if (parameters_)
        parameters_->clear();
}

const Publishable::ParameterMap& Publishable::EmptyParameters() noexcept
{
    // Shared by all objects without a map; a reference to it does not show parameters added later.
    static const ParameterMap empty;
    return empty;
}
