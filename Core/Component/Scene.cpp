/*
 * Runs the root of the component tree. Each frame it resets the traversal values shared through
 * the frame context before the base class walks the children, and a pick goes through its layers
 * until one is hit. The presentation-wide attributes live in a separate data object, so Initialize
 * has to succeed before any of their getters or setters is called.
 */
#include "Core/Component/Scene.h"

#include "Core/Component/ComponentCreator.h"
#include "Core/Component/FrameContext.h"
#include "Core/Component/Node.h"
#include "Core/Component/PickContext.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableFactory.h"
#include "Core/VirtualAssets/ScenePublishable.h"

#include <cfloat>

namespace {
constexpr const char16_t* kSceneSource = u"Core\\Component\\Scene";
constexpr uint32_t kSceneIdBit = 0x80000000;
ComponentCreatorOf<CScene> g_creatorOfScene(kTypeScene);
} // namespace

CScene::CScene() : CAsset(u"Scene", kTypeScene)
{
    SetIdBits(kSceneIdBit);
    StoreActivated(true);
}

CScene::~CScene() { ClearLayers(); }

void CScene::Initialize(int32_t playerId, int32_t presentationId)
{
    CAsset::Initialize(playerId, presentationId);
    // The cast is done once and its result kept for SceneData. A data object of another type gives
    // null here and raises at once instead of at the first attribute access.
    scenePublishable_ = dynamic_cast<ScenePublishable*>(GetPublishable());
    if (!scenePublishable_)
        Raise(kSceneSource, __LINE__);
}

ScenePublishable& CScene::SceneData() const
{
    if (!scenePublishable_)
        Raise(kSceneSource, __LINE__);
    return *scenePublishable_;
}

void CScene::CopyFrom(const CAsset* other)
{
    if (!other)
        Raise(kSceneSource, __LINE__);
    // An asset of another type is ignored without an error; only null raises.
    if (other->GetTypeCode() == kTypeScene)
        CAsset::CopyFrom(other);
}

bool CScene::EnterUpdate(FrameContext& frame)
{
    CTraversalStack& walk = frame.traversal;
    walk.sceneScale = 1.0f;
    for (int i = 0; i < 3; ++i) {
        walk.sceneMin[i] = FLT_MIN;
        walk.sceneMax[i] = FLT_MAX;
    }
    walk.sceneFlag = false;
    return CAsset::EnterUpdate(frame);
}

bool CScene::Update(FrameContext& frame)
{
    // Set to 0 before the base walk, so the count does not carry over from the previous frame.
    frame.traversal.layerCount = 0;
    return CAsset::Update(frame);
}

void CScene::FillRenderRecord(SceneRecord& record) { record.backgroundColor = *GetBackgroundColor(); }

void CScene::ReleaseRenderObject(RenderObject* object)
{
    if (object != &renderObject_)
        CAsset::ReleaseRenderObject(object);
}

Publishable* CScene::CreatePublishable() { return PublishableFactory::Instance().CreatePublishable(kTypeScene); }

void CScene::RemoveAllChildren(bool recursive)
{
    CAsset::RemoveAllChildren(recursive);
    ClearLayers();
}

void CScene::SetActivated(bool activated)
{
    ForEachChild([&](CAsset* child) { child->SetActivated(activated); });
}

SharedColor& CScene::GetBackgroundColor() { return SceneData().GetBackgroundColor(); }
void CScene::SetBackgroundColor(const SharedColor& color) { SceneData().SetBackgroundColor(color); }
float CScene::GetRenderPercentage() { return SceneData().GetRenderPercentage(); }
void CScene::SetRenderPercentage(float percentage) { SceneData().SetRenderPercentage(percentage); }
bool CScene::GetLoopPresentation() { return SceneData().GetLoopPresentation(); }
void CScene::SetLoopPresentation(bool loop) { SceneData().SetLoopPresentation(loop); }

bool CScene::HitTest(PickContext* pick)
{
    if (!pick)
        Raise(kSceneSource, __LINE__);
    // A copy: a layer's walk must not see the list change under it.
    const ChildList layers = ReadChildList(kTypeLayer);
    bool walked = false;
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        // Traverse stands left of the || so that it runs for each node reached; the other way
        // round, the first layer to answer true would keep the layers below it from being walked.
        if (auto* node = dynamic_cast<CNode*>(*layer))
            walked = node->Traverse(*pick) || walked;
        if (pick->HasHit())
            break;
    }
    return walked;
}

void CScene::ClearLayers()
{
    // Looks the list up with find, so clearing a scene without layers does not create an empty
    // list for them.
    const auto found = ChildLists().find(kTypeLayer);
    if (found != ChildLists().end())
        found->second.clear();
}
