#pragma once
// The adapter of a scene: what interpreters read and write of it.
#include "Core/Component/ComponentAdapter.h"

class CScene;
class Color;

class CSceneAdapter : public CComponentAdapter {
public:
    explicit CSceneAdapter(CScene* component);
    virtual Color& GetBackgroundColor();
    virtual void SetBackgroundColor(const Color& value);
    virtual float GetRenderPercentage();
    virtual void SetRenderPercentage(float value);
    virtual bool GetLoopPresentation();
    virtual void SetLoopPresentation(bool value);

    CScene* GetScene() const noexcept { return typed_; }

private:
    CScene* typed_;
};
