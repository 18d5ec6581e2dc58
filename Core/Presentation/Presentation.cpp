/*
 * Drives one presentation's frames and keeps its component tree, its instances and its clock in
 * step. Init makes the script world and the root scene; CreateRootAssetInstance then adds the root
 * instance and marks the presentation ready, and until that happens frames and play state changes
 * do nothing. A tick or render pass locks the root scene, pauses the clock, passes its reading to
 * the mediator and walks the tree with the shared frame context. The library holds the assets that
 * instances are made from, while the mediator holds the instances and calls back here to resolve,
 * attach and detach their components.
 */
#include "Core/Presentation/Presentation.h"
#include "Core/Component/ComponentFailure.h"

#include "Common/Code/AuthorNotices.h"
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Core/Component/ComponentFactory.h"
#include "Core/Component/Material.h"
#include "Core/Component/Model.h"
#include "Core/Component/PickContext.h"
#include "Core/Component/RootSceneId.h"
#include "Core/Component/Scene.h"
#include "Core/Presentation/InertScriptWorld.h"
#include "Core/Utility/BroadcastRegistry.h"
#include "Core/Utility/ClientMode.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableFactory.h"
#include "Core/Utility/Thread.h"
#include "Core/VirtualAssets/VAsset.h"
#include "IO/MediaUrlPolicy.h"

#include <atomic>
#include <memory>

namespace {
constexpr const char16_t* kPresentationSource = u"Core\\Component\\Presentation";

// Children are counted per type, so the types are asked in turn until one has a child.
bool HasChildren(const CAsset& component)
{
    for (int32_t n = 0; n < component.GetChildTypeCount(); ++n)
        if (component.GetChildCount(component.GetChildTypeAt(n)) > 0)
            return true;
    return false;
}

// Both ends belong to the range that Render rethrows.
constexpr uint32_t kFirstRenderCode = 0x80042710;
constexpr uint32_t kLastRenderCode = 0x80042903;
constexpr int32_t kOnUpdate = 13;

int32_t NextPresentationId()
{
    // The count is raised before it is returned, so the first id is 1 and 0 stays free to mean no
    // presentation. It is atomic because two threads making presentations at once must not get the
    // same id.
    static std::atomic<int32_t> counter{0};
    return ++counter;
}
} // namespace

void CPresentation::Raise(int32_t line) { ThrowQVException(kPresentationSource, line, kComponentFailure); }

Guid CPresentation::RootGuid() { return RootSceneId(); }

void CPresentation::SetBudget(const PresentationBudget& budget)
{
    // The whole budget is kept for GetBudget, but the library works from its own copy of the
    // decoded byte limit, so the two must be set together.
    budget_ = budget;
    library_.SetDecodedByteBudget(budget.decodedBytes);
}

CPresentation::CPresentation(FrameTimer::Clock clock)
    : id_(NextPresentationId()),
      library_(this),
      scriptWorld_(std::make_unique<InertScriptWorld>()),
      timer_(true, std::move(clock)),
      mediator_(this)
{
    // One event object serves every tick. The holder keeps its own reference, and the Release
    // gives up the one that came with the creation.
    CEvent* event = nullptr;
    EventFactory::CreateEvent(kOnUpdate, nullptr, nullptr, &event);
    updateEvent_ = event;
    event->Release();
}

CPresentation::~CPresentation()
{
    // Instances go before the library, because an instance can be connected to the attribute
    // observers of the library asset it came from (see ResolveComponent).
    Teardown();
    mediator_.Clear();
    library_.ClearAssets();
}

void CPresentation::SetScriptWorld(std::unique_ptr<IScriptWorld> world)
{
    // Null is ignored, which leaves the inert world from the constructor in place; the calls
    // through scriptWorld_ rely on this and make no null check.
    if (world)
        scriptWorld_ = std::move(world);
}

bool CPresentation::Init(int32_t playerId, IScriptHost* scriptHost, IScriptMouseHost* mouseHost,
                         IScriptWindowHost* windowHost, IScriptKeyHost* keyHost)
{
    playerId_ = playerId;
    library_.SetIds(playerId, id_);
    scriptHost_ = scriptHost;
    scriptMouseHost_ = mouseHost;
    scriptWindowHost_ = windowHost;
    scriptKeyHost_ = keyHost;
    scriptWorld_->CreateScriptWorld(playerId, this, scriptHost, mouseHost, windowHost, keyHost);
    // CreateRootScene raises on failure, so it runs before the broadcast registration: a
    // presentation without a root scene is then not left in the registry.
    CreateRootScene(215);
    BroadcastRegistry::Instance().Add(this);
    broadcastListener_ = true;
    return true;
}

void CPresentation::CreateRootScene(int32_t line)
{
    CAsset* scene = nullptr;
    if (CComponentFactory::Instance().Create(playerId_, id_, kTypeScene, &scene) != S_OK || !scene)
        Raise(line);
    // The holder owns the scene and the plain pointer gives typed access to the same object, so
    // both have to change together. The cast relies on kTypeScene having been asked for.
    rootHolder_ = scene;
    rootScene_ = static_cast<CScene*>(scene);
}

void CPresentation::ActivateScene(bool active)
{
    if (rootScene_)
        rootScene_->SetActivated(active);
}

void CPresentation::SetInitialized(bool initialized)
{
    QVLogMessage(1, kPresentationSource, 266, QVLOG_PLAYER, u"\"Setting initialization to %ld\"",
                 static_cast<int32_t>(initialized));
    initialized_ = initialized;
}

// Moves the clock and the root instance's time to the new state. The clock runs in kPlaying and
// kResumed and stands still otherwise. A request made before the presentation is ready is dropped,
// not remembered, and so is one for the current state.
void CPresentation::ChangePlayState(PlayState state)
{
    if (!IsReady() || playState_ == state)
        return;
    playState_ = state;
    if (state == kPlaying || state == kResumed)
        timer_.Resume();
    else
        timer_.Pause();
    // Without a root instance the state and the clock have still changed; just the time tree is
    // left alone.
    VAsset* root = RootAsset();
    if (!root)
        return;
    VTimeAspect& time = root->GetTimeAspect();
    switch (state) {
    case kPlaying:
        time.Play();
        break;
    case kPaused:
        time.Pause();
        break;
    case kSuspended:
        time.Suspend();
        break;
    case kResumed:
        time.Resume();
        break;
    case kNew:
        break;
    }
}

void CPresentation::SetSourceUrl(const WideString& url)
{
    sourceUrl_ = url;
    library_.SetName(url);
}

bool CPresentation::GetService(int32_t kind, void** out)
{
    if (kind == kServiceLibrary)
        *out = &library_;
    else if (kind == kServiceScriptEngine)
        *out = scriptWorld_->GetScriptEngine();
    return true;
}

// An event bubbles up from its own target. One without a target is given the root scene, and if
// there is no root scene either it is dropped silently; a null event raises.
void CPresentation::DispatchEvent(CEvent* event)
{
    if (!event)
        Raise(1015);
    if (IAssetComponent* target = event->GetTarget()) {
        target->BubbleEvent(event);
    } else if (rootScene_) {
        event->SetTarget(rootScene_);
        rootScene_->BubbleEvent(event);
    }
}

void CPresentation::FillFrameContext(IRenderContext* renderContext)
{
    // The context is a member that lives on between frames, so the camera found by the last walk
    // is cleared before the next one.
    frameContext_.currentCamera = nullptr;
    frameContext_.currentCameraView = nullptr;
    CTraversalStack& traversal = frameContext_.traversal;
    traversal.viewport = viewport_;
    traversal.layerViewport = renderRect_;
    traversal.renderRect = renderRect_;
    traversal.contextFlag = contextFlag_;
    traversal.renderContext = renderContext;
    traversal.frameCallbacks = frameCallbacks_;
    traversal.presentation = this;
}

// The time update and tree walk that every tick and render pass makes under
// the root scene's lock; only a tick runs the scripts and checks the stacks.
void CPresentation::UpdateFrame(CScene* scene, IRenderContext* renderContext, bool isTick)
{
    // The clock restarts before the first reading, so time spent before the first frame does not
    // count, and again after the walk, just ahead of the root's time being started.
    if (firstFrame_)
        timer_.Restart();
    const int32_t time = timer_.GetElapsedMs();
    mediator_.SetCollectCallbacks(frameCallbacks_);
    // Time moves first, then the scripts run, then the tree is walked: scripts see the new time,
    // and what they change is picked up by the same frame's walk.
    mediator_.UpdateTime(RootGuid(), time);
    if (isTick)
        scriptWorld_->OnFrame(updateEvent_.Get());
    FillFrameContext(renderContext);
    scene->UpdateTree(frameContext_);
    if (isTick)
        frameContext_.traversal.CheckBalanced();
    if (firstFrame_)
        timer_.Restart();
    // Clears firstFrame_, so it has to come after the last test of that flag.
    ApplyFirstFrame();
}

void CPresentation::Tick(IRenderContext* renderContext, bool doHitTest, const int32_t* point)
{
    // No frame runs without a ready presentation and a viewport with an area, but the cursor is
    // still brought up to date.
    if (!IsReady() || viewport_.IsEmpty()) {
        Thread::Sleep(0);
        UpdateCursor();
        return;
    }
    CScene* locked = nullptr;
    bool held = false;
    try {
        // The pick comes before this tick's scripts and walk, so it tests the tree as it was
        // before they change it. A miss stores the root scene as the model and null as the
        // material; without doHitTest the previous pick stays.
        if (doHitTest) {
            CAsset* model = nullptr;
            CAsset* material = nullptr;
            HitTest(point, &model, &material);
            pickModel_ = model;
            pickMaterial_ = material;
        }
        locked = rootScene_;
        locked->Lock();
        // The pause makes the whole frame see one time. It is skipped when the presentation is
        // paused already, and `held` records that this frame made it, so that a user's pause is
        // not undone at the end.
        if (!IsPaused()) {
            timer_.Pause();
            held = true;
        }
        UpdateFrame(locked, renderContext, true);
        if (held) {
            held = false;
            timer_.ClearPaused();
        }
        // The pointer is cleared before the unlock, so if Unlock throws, the handler below does
        // not unlock a second time. The `held` flag is cleared early for the same reason.
        CScene* scene = locked;
        locked = nullptr;
        scene->Unlock();
    } catch (...) {
        // A frame that fails is dropped; the next one starts clean.
        if (held)
            timer_.ClearPaused();
        if (locked)
            locked->Unlock();
    }
    UpdateCursor();
}

void CPresentation::Render(IRenderContext* renderContext)
{
    // Tested outside the try, so this failure reaches the caller even though its code is not in
    // the render range.
    if (!rootScene_)
        Raise(370);
    if (!IsReady() || viewport_.IsEmpty())
        return;
    CScene* locked = nullptr;
    bool held = false;
    try {
        locked = rootScene_;
        locked->Lock();
        if (!IsPaused()) {
            timer_.Pause();
            held = true;
        }
        UpdateFrame(locked, renderContext, false);
        if (held) {
            held = false;
            timer_.Resume();
        }
        CScene* scene = locked;
        locked = nullptr;
        scene->Unlock();
    } catch (const CQVExceptionClass& error) {
        if (held)
            timer_.Resume();
        if (locked)
            locked->Unlock();
        // Clock and lock are put back before the code is judged, so a rethrown failure leaves
        // neither held. For example, 0x80042710 goes on to the caller, while 0x800455F0 lies above
        // the range and ends here with the frame dropped.
        const auto code = static_cast<uint32_t>(error.GetCode());
        if (code >= kFirstRenderCode && code <= kLastRenderCode)
            throw;
    } catch (...) {
        if (held)
            timer_.ClearPaused();
        if (locked)
            locked->Unlock();
    }
}

void CPresentation::ApplyFirstFrame()
{
    if (!firstFrame_)
        return;
    // Cleared before the root is looked up, so the first-frame work is tried once even if there is
    // no root instance.
    firstFrame_ = false;
    QVLogMessage(1, kPresentationSource, 109, QVLOG_COMPONENT, u"\"SCENE: Applying FIRST FRAME\"");
    VAsset* root = RootAsset();
    if (!root)
        return;
    // An author's mistake: every frame shows the background alone.
    if (rootScene_ && !HasChildren(*rootScene_))
        QVLogAuthorNotice(1, kPresentationSource, __LINE__, QVLOG_COMPONENT,
                          u"\"SCENE: Nothing is staged in the presentation %s: its root scene has nothing under it, "
                          u"so every frame shows the background alone.\"",
                          GetName());
    // Reached after the notice too: an empty scene is reported but still starts its time.
    root->GetTimeAspect().Start();
}

// The hit path ends with the material and has the model just before it. A path of scene, model,
// material gives the last two; a path with a single entry gives a material and a null model. A
// miss answers false with the root scene as the model, and a missing scene or point answers false
// with both null.
bool CPresentation::HitTest(const int32_t* point, CAsset** model, CAsset** material)
{
    *model = nullptr;
    *material = nullptr;
    if (!rootScene_ || !point)
        return false;
    PickContext pick(point[0], point[1], IsClientMode());
    if (rootScene_->HitTest(&pick) && pick.HasHit() && !pick.hitPath.empty()) {
        *material = pick.hitPath.back();
        pick.hitPath.pop_back();
        if (!pick.hitPath.empty())
            *model = pick.hitPath.back();
        return true;
    }
    *model = rootScene_;
    return false;
}

// Zero means no override. With a script cursor of 5, an override of 7 shows 7, and setting the
// override back to 0 shows 5 again.
void CPresentation::UpdateCursor() { currentCursor_ = cursorOverride_ != 0 ? cursorOverride_ : scriptCursor_; }

// The current cursor is derived, so it cannot be set: kCursorCurrent and unknown kinds change
// nothing, and the answer is the cursor now in force.
int32_t CPresentation::SetTarget(int32_t kind, int32_t cursor)
{
    if (kind == kCursorScript)
        scriptCursor_ = cursor;
    else if (kind == kCursorOverride)
        cursorOverride_ = cursor;
    UpdateCursor();
    return currentCursor_;
}

int32_t CPresentation::GetTarget(int32_t kind) const
{
    switch (kind) {
    case kCursorCurrent:
        return currentCursor_;
    case kCursorScript:
        return scriptCursor_;
    case kCursorOverride:
        return cursorOverride_;
    default:
        return 0;
    }
}

// The pointer is not counted for the caller; the next tick with a hit test may replace the
// holder's reference, so it should not be kept.
CAsset* CPresentation::GetPickResult(int32_t kind) const
{
    if (kind == kPickModel)
        return pickModel_.Get();
    if (kind == kPickMaterial)
        return pickMaterial_.Get();
    return nullptr;
}

void CPresentation::CreateRootAssetInstance(bool create)
{
    // A second root instance would find the first's id taken and be lost.
    if (!create || FindInstance(RootGuid()))
        return;
    std::unique_ptr<Publishable> data(PublishableFactory::Instance().CreatePublishable(kTypeScene));
    if (!data)
        Raise(539);
    data->SetTimeIndependent(true);
    data->SetJumpTime(2147483.0f);
    data->SetJumpTo(0.0f);
    std::unique_ptr<VAsset> root(PublishableFactory::Instance().CreateVirtualAsset(kTypeScene, *data));
    if (!root)
        Raise(539);
    root->SetMediator(&mediator_);
    // The largest int32_t value, so the root's time does not run out ahead of the clock, which is
    // read as an int32_t as well.
    root->GetTimeAspect().SetDuration(0x7FFFFFFF);
    root->ApplyTimeSettings();
    root->SetSourceId(RootGuid());
    root->ReplaceComponent(rootScene_, true);
    root->BindComponent();
    // The id must be set before AddAsset, because the mediator finds instances by id; from then on
    // the mediator owns the root.
    root->SetId(RootGuid());
    mediator_.AddAsset(root.release());
    // Must precede Play, since play state changes are ignored until the presentation is ready.
    // Play followed by Suspend takes the root's time through both calls and leaves the
    // presentation suspended with its clock stopped, until Play or Resume is called.
    SetInitialized(true);
    Play();
    Suspend();
}

// Makes sure the asset holds a component. One that is already there is bound again just when
// `bind` asks for it; one fetched from the library is bound in either case.
void CPresentation::ResolveComponent(VAsset* asset, bool bind)
{
    const Guid sourceId = asset->GetSourceId();
    if (asset->HasComponent()) {
        if (bind)
            asset->BindComponent();
    } else {
        RefHolder<IAssetComponent> component(library_.GetInstanceComponent(sourceId));
        asset->ReplaceComponent(component.Get(), true);
        asset->ApplyTimeSettings();
        asset->BindComponent();
    }
    // In client mode an instance's attribute sink is connected once to the observers of its
    // library source. Scenes are left out, and an instance whose source is not found stays
    // unconnected.
    if (IsClientMode() && !asset->GetAttributeSink().IsConnected() && asset->GetTypeCode() != kTypeScene) {
        if (VAsset* source = library_.FindAsset(sourceId))
            asset->GetAttributeSink().Connect(source->GetAttributeObservers());
    }
}

bool CPresentation::ActivateLink(VAsset* parent, VAsset* child)
{
    // Both ends need a component before AddChild uses them. The child's time starts after it has
    // been attached.
    ResolveComponent(parent, false);
    ResolveComponent(child, true);
    parent->HeldComponent()->AddChild(child->HeldComponent());
    child->GetTimeAspect().Start();
    return true;
}

bool CPresentation::DeactivateLink(VAsset* parent, VAsset* child)
{
    // A link may be dropped before either end was given a component, and then there is nothing to
    // detach. The assets keep their components, so the link can be made again.
    if (parent->HeldComponent() && child->HeldComponent())
        parent->HeldComponent()->RemoveChild(child->HeldComponent());
    return true;
}

void CPresentation::DispatchToRoot(CEvent* event)
{
    if (rootScene_)
        rootScene_->BubbleEvent(event);
}

void CPresentation::OnBroadcastSecondary(const int32_t* message, void* value)
{
    // The first number of the message is a presentation id, which filters out broadcasts meant for
    // others. The value is cast unchecked, so senders must pass a CEvent.
    if (message && message[0] == id_)
        DispatchToRoot(static_cast<CEvent*>(value));
}

// Looks for the asset in the root instance's tree, then does the same for each of its library
// children, depth first. It relies on the library children forming no cycle.
bool CPresentation::IsUsedByInstances(const Guid& libraryId)
{
    if (VAsset* root = RootAsset(); root && root->GetAssetNode().ContainsSourceId(libraryId))
        return true;
    const int32_t count = library_.GetChildCount(libraryId);
    for (int32_t i = 0; i < count; ++i) {
        Guid child;
        library_.GetChildId(&child, libraryId, i);
        if (IsUsedByInstances(child))
            return true;
    }
    return false;
}

bool CPresentation::RemoveLibraryAsset(const Guid& id, bool onlyIfUnused)
{
    if (onlyIfUnused && IsUsedByInstances(id))
        return false;
    // Runs from the last child down so that a shrinking list skips none: going up through three
    // children, removing the first would move the second into slot 0 and the loop would go on at
    // slot 1. The children are removed unchecked because the test above has covered the whole
    // subtree.
    for (int32_t i = library_.GetChildCount(id) - 1; i >= 0; --i) {
        Guid child;
        library_.GetChildId(&child, id, i);
        RemoveLibraryAsset(child, false);
    }
    library_.DestroyAsset(library_.FindAsset(id));
    return true;
}

bool CPresentation::IsBuffered(const WideString& name)
{
    // Instances are searched before library assets. An unknown name counts as buffered, so a
    // caller that polls until true does not wait for something that cannot arrive.
    VAsset* asset = mediator_.FindAssetByName(name);
    if (!asset)
        asset = library_.FindByName(name);
    if (!asset || asset->IsMediaLoaded())
        return true;
    asset->LoadMedia();
    return false;
}

VAsset* CPresentation::InstantiateLibraryAsset(VAsset* asset) { return library_.Instantiate(asset, &mediator_, true); }

VAsset* CPresentation::InstantiateByName(const WideString& name)
{
    VAsset* asset = library_.FindByName(name);
    return asset ? InstantiateLibraryAsset(asset) : nullptr;
}

VAsset* CPresentation::AddAssetInstance(VAsset* asset)
{
    asset->SetMediator(&mediator_);
    VAsset* copy = asset->Clone(true, true);
    mediator_.RegisterSubtree(copy);
    return copy;
}

// Makes an instance with no library asset behind it, so it gets a freshly generated id instead of
// a source id. That id must be in place before AddAsset.
VAsset* CPresentation::CreateComponentInstance(uint32_t typeCode)
{
    CAsset* created = nullptr;
    ThrowIfFailed(CComponentFactory::Instance().Create(playerId_, id_, typeCode, &created), kPresentationSource, __LINE__,
                  kComponentFailure);
    RefHolder<IAssetComponent> component(created);
    std::unique_ptr<Publishable> data(PublishableFactory::Instance().CreatePublishable(typeCode));
    VAsset* asset = PublishableFactory::Instance().CreateVirtualAsset(typeCode, *data);
    if (!asset)
        Raise(__LINE__);
    Guid id;
    id.Clear();
    id.Generate();
    asset->SetId(id);
    asset->SetMediator(&mediator_);
    mediator_.AddAsset(asset);
    asset->ReplaceComponent(component.Get(), false);
    return asset;
}

void CPresentation::ClearScene()
{
    try {
        rootScene_->RemoveAllChildren(true);
    } catch (...) {
        // A failed removal is swallowed, and the picks then stay held. After a full one they are
        // let go, since their references would keep detached components alive.
        return;
    }
    pickModel_.Release();
    pickMaterial_.Release();
}

VAsset* CPresentation::CreatePrimitiveModel(int32_t kind, int32_t, int32_t parameter)
{
    CComponentFactory& factory = CComponentFactory::Instance();
    CModel* model = nullptr;
    factory.CreatePrimitiveModel(playerId_, id_, &model, kind, parameter, 0);
    if (!model)
        Raise(1275);
    // Keeps the model alive until the library has it, and frees it if making the material raises.
    RefHolder<IAssetComponent> modelHold(model);
    CAsset* material = nullptr;
    factory.Create(playerId_, id_, kTypeMaterial, &material);
    if (!material)
        Raise(1275);
    RefHolder<IAssetComponent> materialHold(material);
    static_cast<CMaterial*>(material)->SetSubsetIndex(0);
    VAsset* modelAsset = library_.RegisterComponent(model);
    VAsset* materialAsset = library_.RegisterComponent(material);
    // As a library child of the model, the material is removed along with it by
    // RemoveLibraryAsset.
    library_.AttachChild(modelAsset, materialAsset);
    return modelAsset;
}

// The URL is judged against the presentation's own source URL, so SetSourceUrl must have run
// first. A refused URL, a failed read and a missing component all raise the same failure.
VAsset* CPresentation::CreateComponentFromUrl(uint32_t typeCode, const WideString& url)
{
    // An empty URL reads nothing.
    if (url.GetLength() > 0 && !IsMediaUrlAllowed(Url(sourceUrl_), Url(url)))
        Raise(1302);
    CAsset* component = nullptr;
    if (CComponentFactory::Instance().CreateFromUrl(playerId_, id_, typeCode, url, &component) != 0 || !component)
        Raise(1302);
    RefHolder<IAssetComponent> hold(component);
    return library_.RegisterComponent(component);
}
