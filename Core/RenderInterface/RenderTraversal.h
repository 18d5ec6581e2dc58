#pragma once
// What the render context reads of the frame walk when it is handed a render
// object: the tops in force at that point of the walk.
#include "Core/Utility/Matrix4x4.h"
#include "Core/Utility/Vector3.h"

#include <cstdint>

class RenderTraversal {
public:
    virtual const Matrix4x4& WorldTransform() const = 0;
    // The centre of the bounds on top, before the world transform.
    virtual Vector3 BoundsCenter() const = 0;
    // How many layers the walk has entered so far.
    virtual int32_t LayerOrder() const = 0;
    // Whether the models on top draw their materials as transparent.
    virtual bool TransparentModel() const = 0;

protected:
    ~RenderTraversal() = default;
};
