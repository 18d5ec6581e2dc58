/*
 * Declares a typed front for a CMaterial whose virtual accessors forward to it, with colours as
 * plain Color references instead of the material's SharedColor.
 */
#pragma once
// The adapter of a material: what interpreters read and write of it.
#include "Core/Component/ComponentAdapter.h"

class CMaterial;
class Color;

class CMaterialAdapter : public CComponentAdapter {
public:
    explicit CMaterialAdapter(CMaterial* component);
    // The reference leads into the material's own colour, so it must not be used after that colour
    // is gone.
    virtual Color& GetDiffuse();
    virtual void SetDiffuse(const Color& value);
    virtual Color& GetSpecular();
    virtual void SetSpecular(const Color& value);
    virtual Color& GetAmbient();
    virtual void SetAmbient(const Color& value);
    virtual float GetEmissivePower();
    virtual void SetEmissivePower(float value);
    virtual bool GetSpecularEnable();
    virtual void SetSpecularEnable(bool value);
    virtual float GetSpecularPower();
    virtual void SetSpecularPower(float value);
    virtual float GetOpacityFraction();
    virtual void SetOpacityFraction(float value);
    virtual int32_t GetBlendMode();
    virtual void SetBlendMode(int32_t value);
    virtual int32_t GetCulling();
    virtual void SetCulling(int32_t value);
    virtual int32_t GetFillMode();
    virtual void SetFillMode(int32_t value);
    virtual int32_t GetSubsetIndex();
    virtual void SetSubsetIndex(int32_t value);
    virtual int32_t GetZBufferWrite();
    virtual void SetZBufferWrite(int32_t value);
    virtual int32_t GetShadeType();
    virtual void SetShadeType(int32_t value);

    CMaterial* GetMaterial() const noexcept { return typed_; }

private:
    // Not owned, and the same pointer the base class was given; kept with its full type so that
    // the accessors need no cast.
    CMaterial* typed_;
};
