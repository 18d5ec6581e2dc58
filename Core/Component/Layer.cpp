/*
 * Turns a layer's percent placement into pixel rectangles and keeps the camera view that drawing
 * and picking use. The authored values live in a LayerPublishable, which Initialize must find
 * before an accessor is called. In each frame Update publishes the previous rectangle and view to
 * the subtree, and FinishUpdate then refreshes both. FillRenderRecord and Traverse read what the
 * last FinishUpdate left behind.
 */
#include "Core/Component/Layer.h"

#include "Common/Code/AuthorNotices.h"
#include "Core/Component/Camera.h"
#include "Core/Component/CameraLens.h"
#include "Core/Component/ComponentCreator.h"
#include "Core/Component/FrameContext.h"
#include "Core/Component/PickContext.h"
#include "Core/Component/PixelMath.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableFactory.h"
#include "Core/VirtualAssets/LayerPublishable.h"

#include <algorithm>
#include <utility>

namespace {
constexpr const char16_t* kLayerSource = u"Core\\Component\\Layer";
ComponentCreatorOf<CLayer> g_creatorOfLayer(kTypeLayer);

// Minus one percent held as a float: the placement products fall just short
// of whole numbers, so a full-size layer ends one pixel inside the render
// rectangle.
constexpr float kPercent = -0.01f;

// trunc(pixels x percent x k), formed in double.
int64_t PercentOf(int64_t pixels, float percent)
{
    // The factor is negative, so a positive percent gives a negative result and callers subtract
    // it to move right or down. For 1920 pixels at 100 percent the product is about -1919.99996,
    // which truncates to -1919.
    return TruncToInt32(static_cast<double>(pixels) * static_cast<double>(percent) * static_cast<double>(kPercent));
}
} // namespace

CLayer::CLayer() : CNode(u"Layer", kTypeLayer)
{
    const Color own = ByteColor(0, 0, 255, 255);
    const Color subtree = ByteColor(0, 0, 128, 255);
    SetDisplayEntry(false, false, &own);
    SetDisplayEntry(false, true, &subtree);
}

void CLayer::Initialize(int32_t playerId, int32_t presentationId)
{
    CNode::Initialize(playerId, presentationId);
    // The cast is done once here and the pointer kept. Until then LayerData raises, and so does
    // every accessor that goes through it.
    layerPublishable_ = dynamic_cast<LayerPublishable*>(GetPublishable());
    if (!layerPublishable_)
        Raise(kLayerSource, __LINE__);
}

LayerPublishable& CLayer::LayerData() const
{
    if (!layerPublishable_)
        Raise(kLayerSource, __LINE__);
    return *layerPublishable_;
}

void CLayer::CopyFrom(const CAsset* other)
{
    if (!other)
        Raise(kLayerSource, __LINE__);
    // An asset of another type is ignored without an error; only a null one raises.
    if (other->GetTypeCode() == kTypeLayer)
        CNode::CopyFrom(other);
}

Publishable* CLayer::CreatePublishable() { return PublishableFactory::Instance().CreatePublishable(kTypeLayer); }

// When the layer is not transparent the record's colour keeps its earlier content, so a reader
// must check the flag first.
void CLayer::FillRenderRecord(LayerRecord& record)
{
    record.transparent = GetTransparent();
    // The colour is read only where it is used, as it always was.
    if (record.transparent)
        record.color = *GetColor();
    record.layerRect = *GetLayerRect();
    record.clippedRect = *GetClippedRect();
}

void CLayer::ReleaseRenderObject(RenderObject* object)
{
    if (object != &renderObject_)
        CNode::ReleaseRenderObject(object);
}

bool CLayer::Update(FrameContext& frame)
{
    // When the base update declines, the layer is not counted and its view does not become the
    // current one.
    if (!CNode::Update(frame))
        return false;
    // Last frame's rectangle: this frame's is known only after the subtree.
    frame.traversal.layerViewport = layerRect_;
    ++frame.traversal.layerCount;
    // The subtree gets a pointer to this member, which still holds the view from an earlier
    // FinishUpdate while the children update.
    frame.currentCameraView = &cameraView_;
    return true;
}

void CLayer::FinishUpdate(FrameContext& frame)
{
    // The last camera finished in this frame, possibly another layer's.
    if (CCamera* camera = frame.currentCamera) {
        cameraView_.Fill(camera->GetGlobalMatrix(), *camera->GetProjectionMatrix(), *camera->GetViewport(),
                         camera->GetOrthographic(), HeldFieldOfView(camera->GetFOV()));
        hasCamera_ = true;
    } else {
        // The old view stays in cameraView_, but Traverse checks this flag before it uses the
        // view.
        hasCamera_ = false;
    }
    PlaceRectangles(frame.traversal.renderRect);
    CNode::FinishUpdate(frame);
}

void CLayer::PlaceRectangles(const Rect& parent)
{
    LayerPublishable& data = LayerData();
    // Widened to 64 bits before subtracting, so extreme edges cannot overflow; the results are
    // clamped only when they are stored.
    const int64_t width = int64_t{parent.right} - parent.left;
    const int64_t height = int64_t{parent.bottom} - parent.top;
    // With a parent from 0 to 1000, X 10 and Width 50, left becomes 99 and right 99 + 499 = 598.
    int64_t left = parent.left - PercentOf(width, data.GetX());
    int64_t top = parent.top - PercentOf(height, data.GetY());
    int64_t right = left - PercentOf(width, data.GetWidth());
    int64_t bottom = top - PercentOf(height, data.GetHeight());
    // The pivot, in percent of the layer's own size, moves it left and up.
    const int64_t dy = PercentOf(bottom - top, data.GetPivotY());
    // Taken from the size just computed, not the parent's. Continuing the example, a pivot of 50
    // percent of 499 gives -249, so the layer runs from -150 to 349 and its size is unchanged.
    const int64_t dx = PercentOf(right - left, data.GetPivotX());
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
    layerRect_ = Rect{ClampToInt32(left), ClampToInt32(top), ClampToInt32(right), ClampToInt32(bottom)};
    // The example clips to 0 to 349. A layer wholly outside the parent gives an inverted
    // rectangle: one from -500 to -100 ends with left 0 and right -100.
    clippedRect_ = Rect{std::max(layerRect_.left, parent.left), std::max(layerRect_.top, parent.top),
                        std::min(layerRect_.right, parent.right), std::min(layerRect_.bottom, parent.bottom)};
}

void CLayer::OnDrawnWithoutCamera()
{
    // Sets the flag and tests its old value in one step. Nothing in this class resets it, so the
    // notice comes once per layer object even if a camera appears and goes away again.
    if (std::exchange(toldNoCamera_, true))
        return;
    QVLogAuthorNotice(1, kLayerSource, __LINE__, QVLOG_COMPONENT,
                      u"\"SCENE: The layer %s has no camera, so nothing staged in it is drawn.\"", GetName());
}

bool CLayer::Traverse(PickContext& pick)
{
    if (!hasCamera_ || !clippedRect_.Contains(pick.x, pick.y))
        return false;
    // The ray has to come from this layer's own camera view, and be ready before the nodes below
    // are tested against it.
    cameraView_.MakePickRay(pick);
    return CNode::Traverse(pick);
}

// Points straight into the data object. A write through it skips SetOpacityFraction and therefore
// the observer that the setter tells.
float* CLayer::GetOpacityFraction() { return &LayerData().GetOpacityFraction(); }

float CLayer::GetX() { return LayerData().GetX(); }
void CLayer::SetX(float x) { LayerData().SetX(x); }
float CLayer::GetY() { return LayerData().GetY(); }
void CLayer::SetY(float y) { LayerData().SetY(y); }
float CLayer::GetPivotX() { return LayerData().GetPivotX(); }
void CLayer::SetPivotX(float pivotX) { LayerData().SetPivotX(pivotX); }
float CLayer::GetPivotY() { return LayerData().GetPivotY(); }
void CLayer::SetPivotY(float pivotY) { LayerData().SetPivotY(pivotY); }
float CLayer::GetWidth() { return LayerData().GetWidth(); }
void CLayer::SetWidth(float width) { LayerData().SetWidth(width); }
float CLayer::GetHeight() { return LayerData().GetHeight(); }
void CLayer::SetHeight(float height) { LayerData().SetHeight(height); }
bool CLayer::GetBorder() { return LayerData().GetBorder(); }
void CLayer::SetBorder(bool border) { LayerData().SetBorder(border); }
SharedColor& CLayer::GetColor() { return LayerData().GetColor(); }
void CLayer::SetColor(const SharedColor& color) { LayerData().SetColor(color); }
bool CLayer::GetTransparent() { return LayerData().GetTransparent(); }
void CLayer::SetTransparent(bool transparent) { LayerData().SetTransparent(transparent); }
void CLayer::SetOpacityFraction(float fraction) { LayerData().SetOpacityFraction(fraction); }
float CLayer::GetOpacity() { return LayerData().GetOpacity(); }
void CLayer::SetOpacity(float percent) { LayerData().SetOpacity(percent); }
