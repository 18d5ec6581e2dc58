/*
 * Declares the light properties in plain types, with Color in place of the light's SharedColor,
 * each forwarded to the wrapped CLight.
 */
#pragma once
// The adapter of a light: what interpreters read and write of it.
#include "Core/Component/NodeAdapter.h"

class CLight;
class Color;

class CLightAdapter : public CNodeAdapter {
public:
    explicit CLightAdapter(CLight* component);
    virtual int32_t GetSource();
    virtual void SetSource(int32_t value);
    // The three colour getters return the light's own colour, not a copy, so an assignment through
    // the reference takes effect on the light.
    virtual Color& GetDiffuse();
    virtual void SetDiffuse(const Color& value);
    virtual Color& GetSpecular();
    virtual void SetSpecular(const Color& value);
    virtual Color& GetAmbient();
    virtual void SetAmbient(const Color& value);
    virtual float GetRange();
    virtual void SetRange(float value);
    virtual float GetBrightness();
    virtual void SetBrightness(float value);
    virtual float GetInnerConeAngle();
    virtual void SetInnerConeAngle(float value);
    virtual float GetOuterConeAngle();
    virtual void SetOuterConeAngle(float value);
    virtual float GetLinearFade();
    virtual void SetLinearFade(float value);
    virtual float GetExpFade();
    virtual void SetExpFade(float value);

    CLight* GetLight() const noexcept { return typed_; }

private:
    // Not deleted by the adapter, so the light has to outlive any call made through it.
    CLight* typed_;
};
