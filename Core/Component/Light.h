#pragma once
// A node that lights the models of its layer. It computes nothing per frame:
// the node update places it, and the render context turns its render object,
// with the node's transform, into one of the layer's lights.
#include "Core/Component/Node.h"
#include "Core/Component/OwnedRenderObject.h"

class LightPublishable;

class CLight : public CNode {
public:
    static constexpr uint32_t kClassCode = MakeRenderClassCode("QVLI");

    CLight();

    void Initialize(int32_t playerId, int32_t presentationId) override;
    void CopyFrom(const CAsset* other) override;
    Publishable* CreatePublishable() override;
    RenderObject* GetRenderObject() override { return &renderObject_; }
    // Deletes objects it is given, except its own member object.
    void ReleaseRenderObject(RenderObject* object) override;

    // Source: 1 point, 2 spot, anything else directional.
    virtual int32_t GetSource();
    virtual void SetSource(int32_t source);
    // The RGBA forms read and write the shared colour in place, silently;
    // they answer 0.
    virtual int32_t GetDiffuseRGBA(float* r, float* g, float* b, float* a);
    virtual SharedColor& GetDiffuse();
    virtual int32_t SetDiffuseRGBA(float r, float g, float b, float a);
    virtual void SetDiffuse(const SharedColor& color);
    virtual int32_t GetSpecularRGBA(float* r, float* g, float* b, float* a);
    virtual SharedColor& GetSpecular();
    virtual int32_t SetSpecularRGBA(float r, float g, float b, float a);
    virtual void SetSpecular(const SharedColor& color);
    virtual int32_t GetAmbientRGBA(float* r, float* g, float* b, float* a);
    virtual SharedColor& GetAmbient();
    virtual int32_t SetAmbientRGBA(float r, float g, float b, float a);
    virtual void SetAmbient(const SharedColor& color);
    virtual float GetRange();
    virtual void SetRange(float range);
    virtual float GetBrightness();
    virtual void SetBrightness(float brightness);
    virtual float GetInnerConeAngle();
    virtual void SetInnerConeAngle(float degrees);
    virtual float GetOuterConeAngle();
    virtual void SetOuterConeAngle(float degrees);
    virtual float GetLinearFade();
    virtual void SetLinearFade(float fade);
    virtual float GetExpFade();
    virtual void SetExpFade(float fade);
    void FillRenderRecord(LightRecord& record);

private:
    LightPublishable& LightData() const;

    OwnedRenderObject<CLight> renderObject_{kClassCode, *this};
    LightPublishable* lightPublishable_ = nullptr;
};
