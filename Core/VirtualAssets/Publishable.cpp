#include "Core/VirtualAssets/Publishable.h"

#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/Prefetch.h"

void Publishable::Assign(const Publishable& other)
{
    if (&other == this)
        return;
    const Publishable* source = &other;
    TUVIK_ASSET_ATTRIBUTES(TUVIK_ATTRIBUTE_COPY)
    parameters_ = other.parameters_;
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
    RemoveParameter(name);
    parameters_.emplace(name, parameter);
}

void Publishable::RemoveParameter(const WideString& name)
{
    parameters_.erase(name);
}

void Publishable::ClearParameters()
{
    parameters_.clear();
}
