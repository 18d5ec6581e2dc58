/*
 * Passes each read and write of a material's properties straight on to the CMaterial it was made
 * for, keeping no values of its own. Plain values go through the material's own getters and
 * setters, while the three colours are reached by reference through the material's SharedColor. A
 * file-level creator object ties the adapter to the material's type code.
 */
#include "Core/Component/MaterialAdapter.h"

#include "Core/Component/AdapterCreator.h"
#include "Core/Component/Material.h"
#include "Core/Utility/Color.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/Vector3.h"

namespace {
// Nothing refers to this object by name: constructing it during static initialisation is what
// pairs kTypeMaterial with this adapter and component class.
AdapterCreatorOf<CMaterialAdapter, CMaterial> g_adapterCreatorOfMaterialAdapter(kTypeMaterial);
} // namespace

CMaterialAdapter::CMaterialAdapter(CMaterial* component) : CComponentAdapter(component), typed_(component) {}
Color& CMaterialAdapter::GetDiffuse() { return *typed_->GetDiffuse(); }
// Assigns into the Color that the material's SharedColor already refers to; CMaterial::SetDiffuse
// is not called, so the SharedColor itself is not replaced. The specular and ambient setters work
// the same way.
void CMaterialAdapter::SetDiffuse(const Color& value) { *typed_->GetDiffuse() = value; }
Color& CMaterialAdapter::GetSpecular() { return *typed_->GetSpecular(); }
void CMaterialAdapter::SetSpecular(const Color& value) { *typed_->GetSpecular() = value; }
Color& CMaterialAdapter::GetAmbient() { return *typed_->GetAmbient(); }
void CMaterialAdapter::SetAmbient(const Color& value) { *typed_->GetAmbient() = value; }
float CMaterialAdapter::GetEmissivePower() { return typed_->GetEmissivePower(); }
void CMaterialAdapter::SetEmissivePower(float value) { typed_->SetEmissivePower(value); }
bool CMaterialAdapter::GetSpecularEnable() { return typed_->GetSpecularEnable(); }
void CMaterialAdapter::SetSpecularEnable(bool value) { typed_->SetSpecularEnable(value); }
float CMaterialAdapter::GetSpecularPower() { return typed_->GetSpecularPower(); }
void CMaterialAdapter::SetSpecularPower(float value) { typed_->SetSpecularPower(value); }
float CMaterialAdapter::GetOpacityFraction() { return typed_->GetOpacityFraction(); }
// Only the fraction is reachable here; the material's registered percent has no accessor on this
// adapter.
void CMaterialAdapter::SetOpacityFraction(float value) { typed_->SetOpacityFraction(value); }
int32_t CMaterialAdapter::GetBlendMode() { return typed_->GetBlendMode(); }
void CMaterialAdapter::SetBlendMode(int32_t value) { typed_->SetBlendMode(value); }
int32_t CMaterialAdapter::GetCulling() { return typed_->GetCulling(); }
void CMaterialAdapter::SetCulling(int32_t value) { typed_->SetCulling(value); }
int32_t CMaterialAdapter::GetFillMode() { return typed_->GetFillMode(); }
void CMaterialAdapter::SetFillMode(int32_t value) { typed_->SetFillMode(value); }
int32_t CMaterialAdapter::GetSubsetIndex() { return typed_->GetSubsetIndex(); }
void CMaterialAdapter::SetSubsetIndex(int32_t value) { typed_->SetSubsetIndex(value); }
int32_t CMaterialAdapter::GetZBufferWrite() { return typed_->GetZBufferWrite(); }
void CMaterialAdapter::SetZBufferWrite(int32_t value) { typed_->SetZBufferWrite(value); }
int32_t CMaterialAdapter::GetShadeType() { return typed_->GetShadeType(); }
void CMaterialAdapter::SetShadeType(int32_t value) { typed_->SetShadeType(value); }

