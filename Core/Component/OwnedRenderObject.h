#pragma once
// The render object a component keeps as a member and hands to the render
// context each frame; the render pass reads its records, which the owner
// fills from its accessors when the item is drawn.
#include "Core/RenderInterface/RenderObject.h"

template <typename Owner>
class OwnedRenderObject : public RenderObject {
public:
    OwnedRenderObject(uint32_t classCode, Owner& owner) noexcept : classCode_(classCode), owner_(owner) {}
    OwnedRenderObject(const OwnedRenderObject&) = delete;
    OwnedRenderObject& operator=(const OwnedRenderObject&) = delete;

    uint32_t GetClassCode() const override { return classCode_; }
    Owner& GetOwner() const noexcept { return owner_; }

    bool DescribeScene(SceneRecord& record) const override { return FilledByOwner(record); }
    bool DescribeLayer(LayerRecord& record) const override { return FilledByOwner(record); }
    bool DescribeCamera(CameraRecord& record) const override { return FilledByOwner(record); }
    bool DescribeLight(LightRecord& record) const override { return FilledByOwner(record); }
    void OnDrawnWithoutCamera() const override
    {
        if constexpr (requires { owner_.OnDrawnWithoutCamera(); })
            owner_.OnDrawnWithoutCamera();
    }

private:
    // An owner describes the kinds it has a FillRenderRecord for.
    template <typename Record>
    bool FilledByOwner(Record& record) const
    {
        if constexpr (requires { owner_.FillRenderRecord(record); }) {
            owner_.FillRenderRecord(record);
            return true;
        } else {
            return false;
        }
    }

    uint32_t classCode_;
    Owner& owner_;
};
