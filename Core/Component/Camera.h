#pragma once
// The node a layer is seen through. Each frame it takes the viewport it is
// drawn into, computes its projection, optionally turns toward a point, and
// announces itself so the enclosing layer takes it as its camera. Matrices
// are in the engine's left-handed space; the render context converts them.
#include "Core/Component/Node.h"
#include "Core/Component/OwnedRenderObject.h"
#include "Core/Utility/Rect.h"

class CameraPublishable;

class CCamera : public CNode {
public:
    static constexpr uint32_t kClassCode = MakeRenderClassCode("QVCA");

    class CameraRenderObject final : public OwnedRenderObject<CCamera> {
    public:
        explicit CameraRenderObject(CCamera& owner) noexcept : OwnedRenderObject(kClassCode, owner) {}
        // Read only by the render context.
        bool initialized = false;
        bool flag = false;
        float values[2] = {1.0f, 0.96f};
    };

    CCamera();

    void Initialize(int32_t playerId, int32_t presentationId) override;
    void CopyFrom(const CAsset* other) override;
    Publishable* CreatePublishable() override;
    RenderObject* GetRenderObject() override { return &renderObject_; }
    // The camera's own object is a member and is never deleted here.
    void ReleaseRenderObject(RenderObject* object) override;
    bool Update(FrameContext& frame) override;
    void FinishUpdate(FrameContext& frame) override;

    // The ray through the pick point from the camera's live values.
    virtual void MakePickRay(PickContext& pick);
    virtual const Rect* GetViewport() const { return &viewport_; }
    virtual SharedVector& GetLookAtPoint();
    virtual void SetLookAtPoint(const SharedVector& point);
    virtual bool GetLookAtLock();
    virtual void SetLookAtLock(bool lock);
    virtual float GetFOV();
    virtual void SetFOV(float degrees);
    virtual float GetFogNear();
    virtual void SetFogNear(float distance);
    virtual float GetFogFar();
    virtual void SetFogFar(float distance);
    virtual SharedColor& GetFogColor();
    virtual void SetFogColor(const SharedColor& color);
    virtual bool GetFogEnable();
    virtual void SetFogEnable(bool enable);
    virtual int32_t GetFogMode();
    virtual void SetFogMode(int32_t mode);
    virtual float GetClipNear();
    virtual void SetClipNear(float distance);
    virtual float GetClipFar();
    virtual void SetClipFar(float distance);
    virtual bool GetOrthographic();
    virtual void SetOrthographic(bool orthographic);
    virtual const Matrix4x4* GetProjectionMatrix() const { return &projectionMatrix_; }
    // Nothing while the viewport has no extent: the last projection stays.
    virtual void UpdateProjection();
    void FillRenderRecord(CameraRecord& record);

    const CameraRenderObject& GetCameraRenderObject() const noexcept { return renderObject_; }
    const Rect& GetRenderRect() const noexcept { return renderRect_; }
    const Rect& GetPresentationViewport() const noexcept { return presentationViewport_; }

private:
    CameraPublishable& CameraData() const;
    void LookAt(FrameContext& frame);

    CameraRenderObject renderObject_{*this};
    Matrix4x4 projectionMatrix_;
    // Identity, and stays so: a locked camera's stack entry is its own
    // local matrix, without its parents' transforms.
    const Matrix4x4 lookAtBase_;
    Rect viewport_;
    Rect presentationViewport_;
    Rect renderRect_;
    CameraPublishable* cameraPublishable_ = nullptr;
};
