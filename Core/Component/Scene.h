#pragma once
// The root of a presentation's component tree: the presentation-wide
// attributes, the start of each frame's walk, the pick test over the layers
// and the frame lock the presentation holds for a whole tick or render.
#include "Core/Component/Asset.h"
#include "Core/Component/OwnedRenderObject.h"
#include "Core/Utility/AttributeBase.h"
#include "Core/Utility/CriticalSection.h"
#include "Core/VirtualAssets/TypeComponentInterfaces.h"

class ScenePublishable;

class CScene : public CAsset, public ISceneComponent {
public:
    class SceneRenderObject final : public OwnedRenderObject<CScene> {
    public:
        static constexpr uint32_t kClassCode = MakeRenderClassCode("QVSC");
        explicit SceneRenderObject(CScene& owner) noexcept : OwnedRenderObject(kClassCode, owner) {}
        uint32_t words[2] = {0, 0};
    };

    CScene();
    ~CScene() override;

    void Initialize(int32_t playerId, int32_t presentationId) override;
    void CopyFrom(const CAsset* other) override;
    bool EnterUpdate(FrameContext& frame) override;
    bool Update(FrameContext& frame) override;
    RenderObject* GetRenderObject() override { return &renderObject_; }
    // The scene's own object is a member and is never deleted here.
    void ReleaseRenderObject(RenderObject* object) override;
    Publishable* CreatePublishable() override;
    void RemoveAllChildren(bool recursive) override;
    // Passes the value to the children; the scene itself stays activated.
    void SetActivated(bool activated) override;

    virtual SharedColor& GetBackgroundColor();
    virtual void SetBackgroundColor(const SharedColor& color);
    virtual float GetRenderPercentage();
    virtual void SetRenderPercentage(float percentage);
    virtual bool GetLoopPresentation();
    virtual void SetLoopPresentation(bool loop);
    // Walks the layers from the highest Priority down until one records a
    // hit; answers whether any layer was walked.
    bool HitTest(PickContext* pick) override;
    // Empties the Layer list without detaching its layers.
    virtual void ClearLayers();
    virtual void Lock() { frameLock_.Enter(); }
    virtual void Unlock() { frameLock_.Leave(); }
    // On the thread that holds the lock: lets go of it for a wait and takes
    // it again (CriticalSection::LeaveAll, EnterTimes).
    int32_t UnlockAll() { return frameLock_.LeaveAll(); }
    void Relock(int32_t depth) { frameLock_.EnterTimes(depth); }
    void FillRenderRecord(SceneRecord& record);

private:
    ScenePublishable& SceneData() const;

    SceneRenderObject renderObject_{*this};
    CriticalSection frameLock_;
    ScenePublishable* scenePublishable_ = nullptr;
};
