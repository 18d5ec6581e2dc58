#pragma once
// The render object a component keeps as a member and hands to the render
// context each frame; it leads the renderer back to the component whose
// accessors it reads.
#include "Core/Render2/RenderObject.h"

template <typename Owner>
class OwnedRenderObject : public RenderObject {
public:
    OwnedRenderObject(uint32_t classCode, Owner& owner) noexcept : classCode_(classCode), owner_(owner) {}
    OwnedRenderObject(const OwnedRenderObject&) = delete;
    OwnedRenderObject& operator=(const OwnedRenderObject&) = delete;

    uint32_t GetClassCode() const override { return classCode_; }
    Owner& GetOwner() const noexcept { return owner_; }

private:
    uint32_t classCode_;
    Owner& owner_;
};
