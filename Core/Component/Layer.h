#pragma once
// A rectangle of the presentation's viewport with its own camera. Placement
// is authored in percent of the render rectangle; the layer turns it into
// window pixels at the end of each frame, so the new placement shows one
// frame later. The scene draws and picks its layers in Priority order.
#include "Core/Component/CameraView.h"
#include "Core/Component/Node.h"
#include "Core/Component/OwnedRenderObject.h"
#include "Core/Utility/Rect.h"

class LayerPublishable;

class CLayer : public CNode {
public:
    static constexpr uint32_t kClassCode = MakeRenderClassCode("QVLA");

    CLayer();

    void Initialize(int32_t playerId, int32_t presentationId) override;
    void CopyFrom(const CAsset* other) override;
    Publishable* CreatePublishable() override;
    RenderObject* GetRenderObject() override { return &renderObject_; }
    // The layer's own object is a member and is never deleted here.
    void ReleaseRenderObject(RenderObject* object) override;
    bool Update(FrameContext& frame) override;
    void FinishUpdate(FrameContext& frame) override;
    // Walks the subtree only for points inside the clipped rectangle, and
    // only once a camera was seen.
    bool Traverse(PickContext& pick) override;
    float* GetOpacityFraction() override;

    virtual float GetX();
    virtual void SetX(float x);
    virtual float GetY();
    virtual void SetY(float y);
    virtual float GetPivotX();
    virtual void SetPivotX(float pivotX);
    virtual float GetPivotY();
    virtual void SetPivotY(float pivotY);
    virtual float GetWidth();
    virtual void SetWidth(float width);
    virtual float GetHeight();
    virtual void SetHeight(float height);
    virtual bool GetBorder();
    virtual void SetBorder(bool border);
    virtual SharedColor& GetColor();
    virtual void SetColor(const SharedColor& color);
    virtual bool GetTransparent();
    virtual void SetTransparent(bool transparent);
    // Tells the data object's observer.
    virtual void SetOpacityFraction(float fraction);
    virtual float GetOpacity();
    // Stores the percent and the fraction, silently.
    virtual void SetOpacity(float percent);

    // The layer's rectangle in window pixels, and the same clipped to the
    // render rectangle; both as of the last finished frame.
    const Rect* GetLayerRect() const noexcept { return &layerRect_; }
    const Rect* GetClippedRect() const noexcept { return &clippedRect_; }
    void FillRenderRecord(LayerRecord& record);
    bool HasCamera() const noexcept { return hasCamera_; }
    // Told once to the author: a script may still give the layer a camera.
    void OnDrawnWithoutCamera();
    const CameraView& GetLayerCameraView() const noexcept { return cameraView_; }

private:
    LayerPublishable& LayerData() const;
    void PlaceRectangles(const Rect& renderRect);

    OwnedRenderObject<CLayer> renderObject_{kClassCode, *this};
    LayerPublishable* layerPublishable_ = nullptr;
    CameraView cameraView_;
    bool hasCamera_ = false;
    bool toldNoCamera_ = false;
    Rect layerRect_;
    Rect clippedRect_;
};
