#pragma once
// One loaded presentation: its component tree under one root scene, its
// library, its script world, its run-time instances with their time tree,
// its clock and its play state. The manager creates and initialises it on
// the UI thread; the player drives it frame by frame on its control thread.
// The root scene's lock is held for the whole of each frame.
#include "Common/Code/WideString.h"
#include "Core/Component/FrameContext.h"
#include "Core/Library/Library.h"
#include "Core/Presentation/IScriptWorld.h"
#include "Core/Presentation/IViewportListener.h"
#include "Core/TransM/IPresentationSettings.h"
#include "Core/TransM/TimeContextMap.h"
#include "Core/Utility/FrameTimer.h"
#include "Core/Utility/IBroadcastListener.h"
#include "Core/Utility/PresentationLimits.h"
#include "Core/Utility/Rect.h"
#include "Core/Utility/RefCounted.h"
#include "Core/VirtualAssets/CEvent.h"
#include "Core/VirtualAssets/VAssetMediator.h"
#include "Core/VirtualAssets/VAssetMediatorOwner.h"

#include <cstdint>
#include <memory>
#include <utility>

class CAsset;
class CScene;
class IRenderContext;

class CPresentation : public VAssetMediatorOwner,
                      public IViewportListener,
                      public IBroadcastListener,
                      public IPresentationSettings {
public:
    enum PlayState : int32_t { kNew = 1, kPlaying = 2, kPaused = 3, kSuspended = 4, kResumed = 5 };
    enum ServiceKind : int32_t { kServiceLibrary = 2, kServiceScriptEngine = 3 };
    enum CursorKind : int32_t { kCursorCurrent = 1, kCursorScript = 2, kCursorOverride = 3 };
    enum PickKind : int32_t { kPickModel = 1, kPickMaterial = 2 };

    // The clock is injectable for tests; the default reads the steady clock.
    explicit CPresentation(FrameTimer::Clock clock = FrameTimer::SteadyClockMs);
    CPresentation(const CPresentation&) = delete;
    CPresentation& operator=(const CPresentation&) = delete;
    ~CPresentation() override;

    // The 16-byte id of all 0xFF bytes: the root scene's instance.
    static Guid RootGuid();

    bool Init(int32_t playerId, IScriptHost* scriptHost, IScriptMouseHost* mouseHost,
              IScriptWindowHost* windowHost, IScriptKeyHost* keyHost);
    // The world the owner made for this presentation; set before Init.
    // Without one the presentation keeps a world that runs no scripts.
    void SetScriptWorld(std::unique_ptr<IScriptWorld> world);
    void AddHostObject(IScriptableObject* object) { scriptWorld_->AddHostObject(object); }
    void ActivateScene(bool active);
    // Called by the manager before deleting; never raises.
    void Teardown();

    void SetInitialized(bool initialized);
    bool IsReady() const { return rootScene_ != nullptr && initialized_; }
    void SetFrameCallbacksEnabled(bool enabled) { frameCallbacks_ = enabled; }
    bool GetFrameCallbacksEnabled() const { return frameCallbacks_; }
    void Play() { ChangePlayState(kPlaying); }
    void Pause() { ChangePlayState(kPaused); }
    void Suspend() { ChangePlayState(kSuspended); }
    void Resume() { ChangePlayState(kResumed); }
    bool IsPaused() const { return playState_ == kPaused || playState_ == kSuspended; }
    int32_t GetPlayState() const { return playState_; }
    int32_t GetTime() { return timer_.GetElapsedMs(); }
    void SetFrozenTime(int32_t ms) { timer_.Freeze(ms); }
    int32_t GetId() const { return id_; }
    int32_t GetPlayerId() const { return playerId_; }
    // False, removing nothing, when `onlyIfUnused` and an instance was made
    // from the asset or from one of its library children.
    bool RemoveLibraryAsset(const Guid& id, bool onlyIfUnused);
    // Back to the loaded state: a new script world, a new root scene and
    // the instances of the load snapshot.
    void Reset();
    // Lets out only the render context's own failures
    // (0x80042710 to 0x80042903).
    void Render(IRenderContext* renderContext);
    // The root scene's instance, once: a presentation that has one keeps it.
    void CreateRootAssetInstance(bool create);
    // Always true; an unknown kind leaves `out` as it was.
    bool GetService(int32_t kind, void** out);
    void DispatchEvent(CEvent* event);
    // One frame; never raises. `point` is read only with `doHitTest`.
    void Tick(IRenderContext* renderContext, bool doHitTest, const int32_t* point);
    int32_t SetTarget(int32_t kind, int32_t cursor);
    int32_t GetTarget(int32_t kind) const;
    CAsset* GetPickResult(int32_t kind) const;
    void SetName(const WideString& name) override { name_ = name; }
    WideString GetName() const override { return name_; }
    void SetPresentationSize(const Rect& size) override { presentationSize_ = size; }
    Rect GetPresentationSize() const override { return presentationSize_; }
    void SetBorderColor(uint32_t color) override { borderColor_ = color; }
    uint32_t GetBorderColor() const override { return borderColor_; }
    void SetScaleMode(int32_t mode) override { scaleMode_ = mode; }
    int32_t GetScaleMode() const override { return scaleMode_; }
    void SetViewport(const Rect& viewport) { viewport_ = viewport; }
    Rect GetViewport() const { return viewport_; }
    WideString GetSourceUrl() const { return sourceUrl_; }
    void SetSourceUrl(const WideString& url);
    VAsset* FindInstance(const Guid& id) const { return mediator_.FindAsset(id); }
    int32_t Reserved(int32_t) const { return 0; }
    CScene* GetRootScene() const { return rootScene_; }
    CLibrary* GetLibrary() { return &library_; }
    // What a load into this presentation may make; past it the load fails
    // with E_OUTOFMEMORY.
    const PresentationBudget& GetBudget() const override { return budget_; }
    void SetBudget(const PresentationBudget& budget);
    VAsset* InstantiateLibraryAsset(VAsset* asset);
    // A primitive model (1 plane, 2 sphere, 3 cone, 4 cylinder, 5 box) with a
    // material for its first subset, both made library assets; answers the
    // model's asset.
    VAsset* CreatePrimitiveModel(int32_t kind, int32_t unused, int32_t parameter);
    // A component of the type with the asset at the URL read into it, made a
    // library asset. A failed read raises 0x800455F0.
    VAsset* CreateComponentFromUrl(uint32_t typeCode, const WideString& url);
    // Registers a deep copy of the asset, with its subtree, as instances.
    VAsset* AddAssetInstance(VAsset* asset);
    Guid* MergeState(Guid* out, const TimeContextMap& contexts, const Guid& documentId);
    void SetRenderRect(const Rect& rect) { renderRect_ = rect; }
    void SetContextFlag(bool flag) { contextFlag_ = flag; }
    VAsset* CreateComponentInstance(uint32_t typeCode);
    VAsset* InstantiateByName(const WideString& name);
    // False, after starting the load, when the named asset's media is not
    // loaded yet; true when there is no such asset.
    bool IsBuffered(const WideString& name);
    void SetLoadSnapshot(const TimeContextMap& contexts) { loadSnapshot_ = contexts; }
    void SetLoadSnapshot(TimeContextMap&& contexts) { loadSnapshot_ = std::move(contexts); }
    const TimeContextMap& GetLoadSnapshot() const { return loadSnapshot_; }

    // The mediator's owner.
    bool ActivateLink(VAsset* parent, VAsset* child) override;
    bool DeactivateLink(VAsset* parent, VAsset* child) override;
    void ResolveComponent(VAsset* asset, bool bind) override;
    void DispatchToRoot(CEvent* event) override;
    void GetBaseUrl(WideString& url) override { url = sourceUrl_; }
    std::shared_ptr<DecodedByteAccount> GetDecodedByteAccount() override { return library_.GetDecodedByteAccount(); }

    void OnViewportChanged(Rect viewport) override { viewport_ = viewport; }
    void OnBroadcast(const int32_t*, void*) override {}
    // Hands the value (an event) to the root when the message names this
    // presentation.
    void OnBroadcastSecondary(const int32_t* message, void* value) override;

    // The pick walk of one window point; without a hit the model is the
    // root scene.
    bool HitTest(const int32_t* point, CAsset** model, CAsset** material);
    void UpdateCursor();
    void ApplyFirstFrame();
    // Detaches every child of the whole tree; nothing is deleted.
    void ClearScene();
    IScriptWorld* GetDOMManager() { return scriptWorld_.get(); }
    VAssetMediator* GetAssetMediator() override { return &mediator_; }
    FrameContext& GetFrameContext() { return frameContext_; }

private:
    class FramePass;

    void ChangePlayState(PlayState state);
    VAsset* RootAsset() const { return mediator_.FindAsset(RootGuid()); }
    void CreateRootScene(int32_t line);
    void FillFrameContext(IRenderContext* renderContext);
    void UpdateFrame(CScene* scene, IRenderContext* renderContext, bool isTick);
    bool IsUsedByInstances(const Guid& libraryId);
    [[noreturn]] static void Raise(int32_t line);

    WideString sourceUrl_;
    int32_t playerId_ = 0;
    TimeContextMap loadSnapshot_;
    WideString name_ = u"[Untitled]";
    int32_t id_;
    bool initialized_ = false;
    int32_t playState_ = kNew;
    bool frameCallbacks_ = true;
    CScene* rootScene_ = nullptr;
    // Keeps the root scene alive while no instance holds it.
    RefHolder<IAssetComponent> rootHolder_;
    CLibrary library_;
    std::unique_ptr<IScriptWorld> scriptWorld_;
    RefHolder<CEvent> updateEvent_;
    FrameTimer timer_;
    int32_t currentCursor_ = 0;
    int32_t cursorOverride_ = 0;
    int32_t scriptCursor_ = 0;
    // Counted: a script may destroy what the last hit test found before
    // anyone reads it.
    RefHolder<CAsset> pickModel_;
    RefHolder<CAsset> pickMaterial_;
    Rect presentationSize_;
    Rect renderRect_;
    Rect viewport_;
    uint32_t borderColor_ = 0;
    int32_t scaleMode_ = 0;
    bool contextFlag_ = false;
    bool firstFrame_ = true;
    bool broadcastListener_ = false;
    FrameContext frameContext_;
    IScriptHost* scriptHost_ = nullptr;
    IScriptMouseHost* scriptMouseHost_ = nullptr;
    IScriptWindowHost* scriptWindowHost_ = nullptr;
    IScriptKeyHost* scriptKeyHost_ = nullptr;
    VAssetMediator mediator_;
    PresentationBudget budget_;
};
