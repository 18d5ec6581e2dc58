/*
 * Gives a light node its typed properties and copies them into a record for rendering. The values
 * live in a LightPublishable that Initialize looks up, and the accessors reach it through
 * LightData. Each colour can be handled in two ways: as a SharedColor passed to the data object,
 * or as four floats read and written in place. No per-frame step is overridden here, so placement
 * is left to CNode.
 */
#include "Core/Component/Light.h"

#include "Core/Component/ComponentCreator.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableFactory.h"
#include "Core/VirtualAssets/LightPublishable.h"

namespace {
constexpr const char16_t* kLightSource = u"Core\\Component\\Light";
ComponentCreatorOf<CLight> g_creatorOfLight(kTypeLight);

// Null outputs are skipped.
int32_t ReadRGBA(const Color& color, float* r, float* g, float* b, float* a)
{
    if (r)
        *r = color.GetR();
    if (g)
        *g = color.GetG();
    if (b)
        *b = color.GetB();
    if (a)
        *a = color.GetA();
    return 0;
}

// Changes the colour object it is given, so whoever refers to the same object sees the new value.
int32_t WriteRGBA(Color& color, float r, float g, float b, float a)
{
    color.Set(r, g, b, a);
    return 0;
}
} // namespace

CLight::CLight() : CNode(u"Light", kTypeLight) {}

void CLight::Initialize(int32_t playerId, int32_t presentationId)
{
    CNode::Initialize(playerId, presentationId);
    // The base call above comes first because the data object is fetched from it. A data object of
    // another type fails the cast and raises here, not at the first property access.
    lightPublishable_ = dynamic_cast<LightPublishable*>(GetPublishable());
    if (!lightPublishable_)
        Raise(kLightSource, __LINE__);
}

LightPublishable& CLight::LightData() const
{
    // Guards property access before Initialize, when the pointer is still null.
    if (!lightPublishable_)
        Raise(kLightSource, __LINE__);
    return *lightPublishable_;
}

void CLight::CopyFrom(const CAsset* other)
{
    if (!other)
        Raise(kLightSource, __LINE__);
    // Only another light is copied. Other types are passed over silently, while null raises.
    if (other->GetTypeCode() == kTypeLight)
        CNode::CopyFrom(other);
}

Publishable* CLight::CreatePublishable() { return PublishableFactory::Instance().CreatePublishable(kTypeLight); }

void CLight::FillRenderRecord(LightRecord& record)
{
    // The colours are dereferenced and copied by value, so later changes to the light do not reach
    // a record that is already filled. The getters are virtual, so a derived light can change what
    // is recorded.
    record.diffuse = *GetDiffuse();
    record.ambient = *GetAmbient();
    record.specular = *GetSpecular();
    record.brightness = GetBrightness();
    record.linearFade = GetLinearFade();
    record.expFade = GetExpFade();
    record.source = GetSource();
    record.innerConeAngle = GetInnerConeAngle();
    record.outerConeAngle = GetOuterConeAngle();
}

void CLight::ReleaseRenderObject(RenderObject* object)
{
    // The render object is a member of this light and must not reach the base, which would treat
    // it as a separately owned one.
    if (object != &renderObject_)
        CNode::ReleaseRenderObject(object);
}

int32_t CLight::GetSource() { return LightData().GetSource(); }
void CLight::SetSource(int32_t source) { LightData().SetSource(source); }
// A caller that wants only some channels passes null for the others, as ReadRGBA skips them.
int32_t CLight::GetDiffuseRGBA(float* r, float* g, float* b, float* a) { return ReadRGBA(*GetDiffuse(), r, g, b, a); }
SharedColor& CLight::GetDiffuse() { return LightData().GetDiffuse(); }
// Writes into the current colour and leaves the data object's SetDiffuse uncalled, unlike the
// SharedColor form below. Specular and ambient follow the same pattern.
int32_t CLight::SetDiffuseRGBA(float r, float g, float b, float a) { return WriteRGBA(*GetDiffuse(), r, g, b, a); }
void CLight::SetDiffuse(const SharedColor& color) { LightData().SetDiffuse(color); }
int32_t CLight::GetSpecularRGBA(float* r, float* g, float* b, float* a)
{
    return ReadRGBA(*GetSpecular(), r, g, b, a);
}
SharedColor& CLight::GetSpecular() { return LightData().GetSpecular(); }
int32_t CLight::SetSpecularRGBA(float r, float g, float b, float a) { return WriteRGBA(*GetSpecular(), r, g, b, a); }
void CLight::SetSpecular(const SharedColor& color) { LightData().SetSpecular(color); }
int32_t CLight::GetAmbientRGBA(float* r, float* g, float* b, float* a) { return ReadRGBA(*GetAmbient(), r, g, b, a); }
SharedColor& CLight::GetAmbient() { return LightData().GetAmbient(); }
int32_t CLight::SetAmbientRGBA(float r, float g, float b, float a) { return WriteRGBA(*GetAmbient(), r, g, b, a); }
void CLight::SetAmbient(const SharedColor& color) { LightData().SetAmbient(color); }
float CLight::GetRange() { return LightData().GetRange(); }
void CLight::SetRange(float range) { LightData().SetRange(range); }
float CLight::GetBrightness() { return LightData().GetBrightness(); }
void CLight::SetBrightness(float brightness) { LightData().SetBrightness(brightness); }
float CLight::GetInnerConeAngle() { return LightData().GetInnerConeAngle(); }
void CLight::SetInnerConeAngle(float degrees) { LightData().SetInnerConeAngle(degrees); }
float CLight::GetOuterConeAngle() { return LightData().GetOuterConeAngle(); }
void CLight::SetOuterConeAngle(float degrees) { LightData().SetOuterConeAngle(degrees); }
float CLight::GetLinearFade() { return LightData().GetLinearFade(); }
void CLight::SetLinearFade(float fade) { LightData().SetLinearFade(fade); }
float CLight::GetExpFade() { return LightData().GetExpFade(); }
void CLight::SetExpFade(float fade) { LightData().SetExpFade(fade); }
