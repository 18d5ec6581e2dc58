/*
 * Declares camera properties as virtual pairs of getter and setter on top of the node adapter,
 * using plain value types so that callers never handle the camera's shared holders.
 */
#pragma once
// The adapter of a camera: what interpreters read and write of it.
#include "Core/Component/NodeAdapter.h"

// Forward declarations are enough, as only pointers and references to these types appear here.
class CCamera;
class Color;

class CCameraAdapter : public CNodeAdapter {
public:
    explicit CCameraAdapter(CCamera* component);
    // Refers into the camera's own data, so it must not be kept beyond the camera's life.
    virtual Vector3& GetLookAtPoint();
    virtual void SetLookAtPoint(const Vector3& value);
    virtual bool GetLookAtLock();
    virtual void SetLookAtLock(bool value);
    virtual float GetFOV();
    virtual void SetFOV(float value);
    virtual float GetFogNear();
    virtual void SetFogNear(float value);
    virtual float GetFogFar();
    virtual void SetFogFar(float value);
    virtual Color& GetFogColor();
    virtual void SetFogColor(const Color& value);
    virtual bool GetFogEnable();
    virtual void SetFogEnable(bool value);
    virtual int32_t GetFogMode();
    virtual void SetFogMode(int32_t value);
    virtual float GetClipNear();
    virtual void SetClipNear(float value);
    virtual float GetClipFar();
    virtual void SetClipFar(float value);
    virtual bool GetOrthographic();
    virtual void SetOrthographic(bool value);

    CCamera* GetCamera() const noexcept { return typed_; }

private:
    // Set once by the constructor and not deleted by this class.
    CCamera* typed_;
};
