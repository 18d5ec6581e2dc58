/*
 * Forwards each call to the wrapped component, unwrapping adapter arguments so that components
 * only ever deal with components. The wrapped pointer is used without a null check, so an adapter
 * must be built on a live component and not be used after it.
 */
#include "Core/Component/ComponentAdapter.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/Asset.h"
#include "Core/Component/ComponentFactory.h"

#include <memory>

WideString CComponentAdapter::GetName() const { return component_->GetName(); }

void CComponentAdapter::SetName(const char16_t* name) { component_->SetName(WideString(name ? name : u"")); }

void CComponentAdapter::CopyFrom(const CComponentAdapter& other) { component_->CopyFrom(other.component_); }

CComponentAdapter* CComponentAdapter::Clone(bool deep)
{
    CAsset* copy = component_->Clone(deep);
    CComponentAdapter* adapter = nullptr;
    // CreateAdapter leaves its out argument untouched for a type without an adapter, so the
    // pointer starts as null and a null return means just that.
    CComponentFactory::Instance().CreateAdapter(copy, &adapter);
    return adapter;
}

void CComponentAdapter::AddChild(CComponentAdapter& child) { component_->AddChild(child.component_); }

void CComponentAdapter::RemoveChild(CComponentAdapter& child) { component_->RemoveChild(child.component_); }

int32_t CComponentAdapter::GetPresentationId() const { return component_->GetPresentationId(); }

int32_t CComponentAdapter::GetPlayerId() const { return static_cast<int32_t>(component_->GetPlayerId()); }
