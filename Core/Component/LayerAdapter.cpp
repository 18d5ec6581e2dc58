/*
 * Forwards each property of the adapter to the CLayer it was built on and stores no values of its
 * own, so reads show the layer's current state. The creator object ties the adapter class to the
 * layer's type code.
 */
#include "Core/Component/LayerAdapter.h"

#include "Core/Component/AdapterCreator.h"
#include "Core/Component/Layer.h"
#include "Core/Utility/Color.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/Vector3.h"

namespace {
AdapterCreatorOf<CLayerAdapter, CLayer> g_adapterCreatorOfLayerAdapter(kTypeLayer);
} // namespace

// The same component goes to the base, which handles it as a node, and to typed_, which spares a
// cast on each call.
CLayerAdapter::CLayerAdapter(CLayer* component) : CNodeAdapter(component), typed_(component) {}
float CLayerAdapter::GetX() { return typed_->GetX(); }
void CLayerAdapter::SetX(float value) { typed_->SetX(value); }
float CLayerAdapter::GetY() { return typed_->GetY(); }
void CLayerAdapter::SetY(float value) { typed_->SetY(value); }
float CLayerAdapter::GetWidth() { return typed_->GetWidth(); }
void CLayerAdapter::SetWidth(float value) { typed_->SetWidth(value); }
float CLayerAdapter::GetHeight() { return typed_->GetHeight(); }
void CLayerAdapter::SetHeight(float value) { typed_->SetHeight(value); }
bool CLayerAdapter::GetBorder() { return typed_->GetBorder(); }
void CLayerAdapter::SetBorder(bool value) { typed_->SetBorder(value); }
Color& CLayerAdapter::GetColor() { return *typed_->GetColor(); }
// Assigns into the layer's existing colour object and does not call CLayer::SetColor, which would
// hand over a SharedColor.
void CLayerAdapter::SetColor(const Color& value) { *typed_->GetColor() = value; }
bool CLayerAdapter::GetTransparent() { return typed_->GetTransparent(); }
void CLayerAdapter::SetTransparent(bool value) { typed_->SetTransparent(value); }

