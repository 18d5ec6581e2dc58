/*
 * Passes each light property through to the CLight the adapter was built on. Scalars go to the
 * light's own setters, while colours are read and assigned in place through the light's shared
 * colour objects. The adapter caches nothing, so it cannot fall out of step with the light.
 */
#include "Core/Component/LightAdapter.h"

#include "Core/Component/AdapterCreator.h"
#include "Core/Component/Light.h"
#include "Core/Utility/Color.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/Vector3.h"

namespace {
AdapterCreatorOf<CLightAdapter, CLight> g_adapterCreatorOfLightAdapter(kTypeLight);
} // namespace

// The typed pointer is stored next to the base's so that the forwards below need no cast. It is
// used unchecked, so the component must not be null.
CLightAdapter::CLightAdapter(CLight* component) : CNodeAdapter(component), typed_(component) {}
int32_t CLightAdapter::GetSource() { return typed_->GetSource(); }
void CLightAdapter::SetSource(int32_t value) { typed_->SetSource(value); }
Color& CLightAdapter::GetDiffuse() { return *typed_->GetDiffuse(); }
// Copies the value into the existing diffuse colour. CLight::SetDiffuse is not involved, and
// references handed out by GetDiffuse stay bound to the same object.
void CLightAdapter::SetDiffuse(const Color& value) { *typed_->GetDiffuse() = value; }
Color& CLightAdapter::GetSpecular() { return *typed_->GetSpecular(); }
void CLightAdapter::SetSpecular(const Color& value) { *typed_->GetSpecular() = value; }
Color& CLightAdapter::GetAmbient() { return *typed_->GetAmbient(); }
void CLightAdapter::SetAmbient(const Color& value) { *typed_->GetAmbient() = value; }
float CLightAdapter::GetRange() { return typed_->GetRange(); }
void CLightAdapter::SetRange(float value) { typed_->SetRange(value); }
float CLightAdapter::GetBrightness() { return typed_->GetBrightness(); }
void CLightAdapter::SetBrightness(float value) { typed_->SetBrightness(value); }
float CLightAdapter::GetInnerConeAngle() { return typed_->GetInnerConeAngle(); }
void CLightAdapter::SetInnerConeAngle(float value) { typed_->SetInnerConeAngle(value); }
float CLightAdapter::GetOuterConeAngle() { return typed_->GetOuterConeAngle(); }
void CLightAdapter::SetOuterConeAngle(float value) { typed_->SetOuterConeAngle(value); }
float CLightAdapter::GetLinearFade() { return typed_->GetLinearFade(); }
void CLightAdapter::SetLinearFade(float value) { typed_->SetLinearFade(value); }
float CLightAdapter::GetExpFade() { return typed_->GetExpFade(); }
void CLightAdapter::SetExpFade(float value) { typed_->SetExpFade(value); }

