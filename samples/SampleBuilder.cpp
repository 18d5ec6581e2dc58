/*
 * Turns calls for layers, cameras, lights, models and media into component trees and places them
 * in a presentation. The adding methods follow one path: name the step, create the component
 * through the factory, set its properties, then attach it to the parent. Components from the
 * factory are listed in made_, which the destructor searches for those nobody counts. Setting up
 * the presentation comes first, since Stage looks up the root instance and fails without it; Stage
 * comes last for each tree. Failures leave as exceptions, so callers need not test the references
 * they get.
 */
#include "samples/SampleBuilder.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/Swallowing.h"
#include "Common/Code/Utf8.h"
#include "Core/Component/AnimationKey.h"
#include "Core/Component/AnimationTrack.h"
#include "Core/Component/Behavior.h"
#include "Core/Component/Camera.h"
#include "Core/Component/ComponentFactory.h"
#include "Core/Component/Group.h"
#include "Core/Component/Image.h"
#include "Core/Component/ImageBuffer.h"
#include "Core/Component/Layer.h"
#include "Core/Component/Light.h"
#include "Core/Component/Material.h"
#include "Core/Component/Model.h"
#include "Core/Component/Music.h"
#include "Core/Component/Scene.h"
#include "Core/Component/Sound.h"
#include "Core/Component/Video.h"
#include "Core/Library/Library.h"
#include "Core/Presentation/Presentation.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PackedColor.h"
#include "Core/VirtualAssets/ScenePublishable.h"
#include "Core/VirtualAssets/VAsset.h"

namespace {

constexpr const char16_t* kSampleBuilderSource = u"samples\\SampleBuilder";

// Throws E_FAIL with the line it is given, so callers pass __LINE__ and need no return after the
// call.
[[noreturn]] void Fail(int32_t line)
{
    ThrowQVException(kSampleBuilderSource, line, E_FAIL);
}

SharedVector MakeVector(const Vector3& value)
{
    return SharedVector::Make(value);
}

SharedColor MakeColor(const Color& value)
{
    return SharedColor::Make(value.GetR(), value.GetG(), value.GetB(), value.GetA());
}

} // namespace

SampleBuilder::SampleBuilder(CPresentation& presentation) : presentation_(presentation) {}

SampleBuilder::~SampleBuilder()
{
    // A component nobody counts is nobody's. Child lists hold plain
    // pointers: every one is detached before any is freed.
    std::vector<CAsset*> untaken;
    // The counts are all read here, before the loops below detach or delete anything, so no freed
    // component is asked for its count.
    for (CAsset* component : made_)
        if (component->GetRefCount() == 0)
            untaken.push_back(component);
    // An exception leaving a destructor would end the program, so each removal is wrapped on its
    // own and the loop goes on to the next component.
    for (CAsset* component : untaken)
        if (CAsset* parent = component->GetParent())
            Swallowing([&] { parent->RemoveChild(component); });
    for (CAsset* component : untaken)
        delete component;
}

// For a camera "Eye" under a layer "Stage" the text is: adding the camera "Eye" to "Stage". The
// caller keeps the returned step in a local, so that it lasts until the calling method ends, by
// return or by exception.
BuilderSteps::Step SampleBuilder::BeginStep(const char* what, const WideString& name, CAsset* parent)
{
    std::string doing = std::string(what) + " \"" + Utf16ToUtf8Lossy(name.View()) + "\"";
    if (parent)
        doing += " to \"" + Utf16ToUtf8Lossy(parent->GetName().View()) + "\"";
    return BuilderSteps::Step(steps_, std::move(doing));
}

// The alpha of `background` is not used: the border colour is packed with 0 and both scene colours
// get 1.
void SampleBuilder::SetUpPresentation(const WideString& name, int32_t width, int32_t height, const Color& background)
{
    const auto step = BeginStep("setting up the presentation", name);
    presentation_.SetName(name);
    presentation_.SetPresentationSize(Rect{0, 0, width, height});
    // The border around a scaled presentation matches the background.
    presentation_.SetBorderColor(PackColorFloat(background.GetR(), background.GetG(), background.GetB(), 0.0f));
    // The root instance must exist before it is looked up by its GUID, here and later in Stage.
    presentation_.CreateRootAssetInstance(true);
    VAsset* root = presentation_.FindInstance(CPresentation::RootGuid());
    auto* scene = root ? dynamic_cast<ScenePublishable*>(root->GetPublishable()) : nullptr;
    if (!scene)
        Fail(__LINE__);
    // The instance's data is what is written; the running scene keeps its
    // own copy, which draws this presentation before it is written.
    const Color opaque(background.GetR(), background.GetG(), background.GetB(), 1.0f);
    scene->SetBackgroundColor(MakeColor(opaque));
    CScene* running = presentation_.GetRootScene();
    if (!running)
        Fail(__LINE__);
    running->SetBackgroundColor(MakeColor(opaque));
}

// `typeCode` and `Component` must name the same type; when they disagree the cast below gives null
// and the call fails. The component comes back without a parent, so the caller has to attach or
// stage it.
template <typename Component>
Component& SampleBuilder::Make(uint32_t typeCode, const WideString& name)
{
    CAsset* made = nullptr;
    if (CComponentFactory::Instance().Create(presentation_.GetPlayerId(), presentation_.GetId(), typeCode, &made) !=
            S_OK ||
        !made)
        Fail(__LINE__);
    // Recorded before the cast, so that a component of an unexpected type is still freed by the
    // destructor.
    made_.push_back(made);
    auto* component = dynamic_cast<Component*>(made);
    if (!component)
        Fail(__LINE__);
    component->SetName(name);
    return *component;
}

Guid SampleBuilder::NextDataGuid()
{
    // Fixed words, so the same sample writes the same data ids every time.
    ++dataGuidCount_;
    // The first call gives 0x5A3D1E01 as the first word and 1 as the last, the second 0x5A3D1E02
    // and 2. The ids follow the order of the calls, so an extra one early in a sample shifts the
    // ids after it.
    return Guid(0x5A3D1E00u + dataGuidCount_, 0x0000C0DEu, 0x53414D50u, dataGuidCount_);
}

CLayer& SampleBuilder::NewLayer(const WideString& name, const LayerPlacement& placement)
{
    const auto step = BeginStep("making the layer", name);
    auto& layer = Make<CLayer>(kTypeLayer, name);
    layer.SetX(placement.x);
    layer.SetY(placement.y);
    layer.SetWidth(placement.width);
    layer.SetHeight(placement.height);
    layer.SetTransparent(false);
    // Counting up before use gives the first layer priority 1, the next 2, and so on in the order
    // they are made.
    layer.SetPriority(++layerCount_);
    return layer;
}

CLayer& SampleBuilder::NewFilledLayer(const WideString& name, const LayerPlacement& placement, const Color& fill)
{
    const auto step = BeginStep("making the filled layer", name);
    CLayer& layer = NewLayer(name, placement);
    // A "transparent" layer clears its rectangle to its own colour.
    layer.SetTransparent(true);
    layer.SetColor(MakeColor(fill));
    return layer;
}

CCamera& SampleBuilder::AddCamera(CAsset& parent, const WideString& name, const Vector3& position,
                                  const Vector3& lookAt)
{
    const auto step = BeginStep("adding the camera", name, &parent);
    auto& camera = Make<CCamera>(kTypeCamera, name);
    camera.SetPosition(MakeVector(position));
    camera.SetLookAtPoint(MakeVector(lookAt));
    camera.SetLookAtLock(true);
    // Geometry nearer than 10 units or farther than 5000 is clipped. A camera at (0, 120, -520)
    // looking at (0, 10, 0) is about 531 from its target, well inside that range.
    camera.SetClipNear(10.0f);
    camera.SetClipFar(5000.0f);
    parent.AddChild(&camera);
    return camera;
}

CLight& SampleBuilder::AddDirectionalLight(CAsset& parent, const WideString& name, const Vector3& rotationDegrees,
                                           const Color& colour)
{
    const auto step = BeginStep("adding the light", name, &parent);
    auto& light = Make<CLight>(kTypeLight, name);
    light.SetSource(0);
    light.SetDiffuse(MakeColor(colour));
    // The ambient part is a fixed grey whatever `colour` is, which keeps faces turned away from
    // the light from going black. The black specular below means this light adds no highlights.
    light.SetAmbient(MakeColor(Color(0.25f, 0.25f, 0.25f, 1.0f)));
    light.SetSpecular(MakeColor(Color(0.0f, 0.0f, 0.0f, 1.0f)));
    light.SetRotationDegrees(rotationDegrees.X(), rotationDegrees.Y(), rotationDegrees.Z());
    parent.AddChild(&light);
    return light;
}

CGroup& SampleBuilder::AddGroup(CAsset& parent, const WideString& name, const Vector3& position)
{
    const auto step = BeginStep("adding the group", name, &parent);
    auto& group = Make<CGroup>(kTypeGroup, name);
    group.SetPosition(MakeVector(position));
    parent.AddChild(&group);
    return group;
}

// Makes the paint for a model with a single subset. Ambient repeats the diffuse colour so that
// shaded faces keep the same hue, and subset index 0 is the entry MaterialOf looks up. The caller
// attaches the material to its model.
CMaterial& SampleBuilder::MakeMaterial(const WideString& name, const Color& colour)
{
    auto& material = Make<CMaterial>(kTypeMaterial, name);
    material.SetDiffuse(MakeColor(colour));
    material.SetAmbient(MakeColor(colour));
    material.SetSubsetIndex(0);
    return material;
}

// Primitives come from a factory call of their own instead of Make, so this method does the
// recording and naming itself. The numeric value of `kind` goes straight to the factory, so the
// enumerators must keep the numbers it expects.
CModel& SampleBuilder::AddPrimitive(CAsset& parent, const WideString& name, PrimitiveKind kind, int32_t detail,
                                    const Color& colour, const Vector3& position)
{
    const auto step = BeginStep("adding the primitive model", name, &parent);
    CModel* model = nullptr;
    if (CComponentFactory::Instance().CreatePrimitiveModel(presentation_.GetPlayerId(), presentation_.GetId(), &model,
                                                           static_cast<int32_t>(kind), detail, 0) != S_OK ||
        !model)
        Fail(__LINE__);
    // Recorded before anything else can throw, so that a model left unattached is freed with the
    // builder.
    made_.push_back(model);
    model->SetName(name);
    model->SetSharedBufferGuid(NextDataGuid());
    model->SetPosition(MakeVector(position));
    model->AddChild(&MakeMaterial(name + u" paint", colour));
    parent.AddChild(model);
    return *model;
}

// Differs from NewBehavior in attaching the result; a behavior from NewBehavior has no parent and
// must be staged by the caller.
CBehavior& SampleBuilder::AddBehavior(CAsset& parent, const WideString& name, const WideString& script)
{
    const auto step = BeginStep("adding the behavior", name, &parent);
    CBehavior& behavior = NewBehavior(name, script);
    parent.AddChild(&behavior);
    return behavior;
}

CBehavior& SampleBuilder::NewBehavior(const WideString& name, const WideString& script)
{
    const auto step = BeginStep("making the behavior", name);
    auto& behavior = Make<CBehavior>(kTypeBehavior, name);
    behavior.SetScriptText(script.GetText());
    behavior.SetSharedBufferGuid(NextDataGuid());
    return behavior;
}

CModel& SampleBuilder::AddMesh(CAsset& parent, const WideString& name, const MeshData& mesh, const Color& colour,
                               const Vector3& position)
{
    const auto step = BeginStep("adding the mesh model", name, &parent);
    const int32_t vertices = mesh.VertexCount();
    const int32_t triangles = mesh.TriangleCount();
    // A quad with 4 vertices needs 12 position floats, 12 normal floats and 8 texture floats; its
    // 6 indices make 2 triangles. The checks come before Make, so a rejected mesh leaves no
    // component behind.
    if (vertices <= 0 || triangles <= 0 || mesh.normals.size() != mesh.positions.size() ||
        mesh.texCoords.size() != static_cast<size_t>(vertices) * 2u)
        Fail(__LINE__);
    // With 4 vertices the valid indices are 0 to 3; a larger one would point past the vertex data.
    for (const uint16_t index : mesh.indices)
        if (index >= vertices)
            Fail(__LINE__);
    auto& model = Make<CModel>(kTypeModel, name);
    model.SetSharedBufferGuid(NextDataGuid());
    model.SetPositions(vertices, mesh.positions.data());
    model.SetNormals(vertices, mesh.normals.data());
    model.SetTexCoords(vertices, mesh.texCoords.data());
    model.AddTriangles(triangles, mesh.indices.data());
    // The one subset starts at triangle 0 and spans them all, so the whole mesh is drawn with this
    // material.
    model.AddSubset(&MakeMaterial(name + u" paint", colour), 0, triangles);
    model.Commit();
    model.SetPosition(MakeVector(position));
    parent.AddChild(&model);
    return model;
}

CMaterial& SampleBuilder::MaterialOf(CModel& model)
{
    CMaterial* material = model.FindMeshEntry(0);
    if (!material)
        Fail(__LINE__);
    return *material;
}

CImage& SampleBuilder::AddImageTexture(CMaterial& material, const WideString& name, const GeneratedImage& pixels,
                                       int32_t compressionMethod)
{
    const auto step = BeginStep("adding the image texture", name, &material);
    // SetSource below gets a bare pointer and the descriptor, not the vector's length, so the size
    // has to be checked here. Extra bytes at the end are accepted.
    if (pixels.pixels.size() < pixels.descriptor.ByteSize())
        Fail(__LINE__);
    auto& image = Make<CImage>(kTypeImage, name);
    image.SetCompressionType(compressionMethod);
    image.SetCompressionQuality(90.0f);
    image.GetImageBuffer()->SetSource(pixels.pixels.data(), pixels.descriptor);
    image.SetSharedBufferGuid(NextDataGuid());
    material.AddChild(&image);
    return image;
}

// Each pair gives a time in milliseconds and a value, so {0, 0} and {2000, 360} on "Rotation.y"
// describe one full turn in two seconds. With no keys the track is still made and attached.
CAnimationTrack& SampleBuilder::AddTrack(CAsset& parent, const WideString& name, const WideString& property,
                                         const std::vector<TrackKey>& keys)
{
    const auto step = BeginStep("adding the track", name, &parent);
    auto& track = Make<CAnimationTrack>(kTypeAnimationTrack, name);
    CKeyCurve* curve = track.GetKeyCurve();
    if (!curve)
        Fail(__LINE__);
    for (const auto& [time, value] : keys) {
        // Keys are made with plain new and not by Make, so made_ does not list them and the
        // destructor leaves them alone; they are handed to the curve.
        auto* key = new CAnimationKey;
        key->SetTime(time);
        key->SetValue(value);
        curve->InsertKey(key);
    }
    track.SetSharedBufferGuid(NextDataGuid());
    track.SetPropertyName(property);
    parent.AddChild(&track);
    return track;
}

CSound& SampleBuilder::AddSound(CAsset& parent, const WideString& name, const std::vector<uint8_t>& soundFile)
{
    const auto step = BeginStep("adding the sound", name, &parent);
    auto& sound = Make<CSound>(kTypeSound, name);
    sound.SetSoundData(soundFile.data(), static_cast<int32_t>(soundFile.size()));
    sound.SetLoop(true);
    sound.SetSharedBufferGuid(NextDataGuid());
    parent.AddChild(&sound);
    return sound;
}

// Takes no data GUID, unlike sounds and videos, so adding music does not shift the ids of later
// components.
CMusic& SampleBuilder::AddMusic(CAsset& parent, const WideString& name, const WideString& remoteSrc, bool loop)
{
    const auto step = BeginStep("adding the music", name, &parent);
    auto& music = Make<CMusic>(kTypeMusic, name);
    music.SetRemoteSrcText(remoteSrc);
    music.SetLoop(loop);
    parent.AddChild(&music);
    // Without a call to MeasureMusicFrom this is skipped and no length is measured. The source URL
    // is set first because `remoteSrc` is relative to it.
    if (measuredFrom_.GetLength() > 0) {
        music.SetSourceUrl(measuredFrom_);
        music.MeasureDuration(remoteSrc);
    }
    return music;
}

CVideo& SampleBuilder::AddVideoTexture(CMaterial& material, const WideString& name, const WideString& remoteSource,
                                      bool loop)
{
    const auto step = BeginStep("adding the video texture", name, &material);
    auto& video = Make<CVideo>(kTypeVideo, name);
    video.SetRemoteSource(remoteSource);
    video.SetLoop(loop);
    video.SetRun(true);
    video.SetSharedBufferGuid(NextDataGuid());
    material.AddChild(&video);
    return video;
}

// Registers the tree with the library, makes an instance of the resulting asset and hangs it under
// the root. Registration is what gets the components counted, so the destructor then passes over
// them.
VAsset* SampleBuilder::Stage(CAsset& top)
{
    const auto step = BeginStep("staging", top.GetName());
    CLibrary& library = *presentation_.GetLibrary();
    VAsset* asset = library.RegisterComponent(&top);
    VAsset* root = presentation_.FindInstance(CPresentation::RootGuid());
    if (!asset || !root)
        Fail(__LINE__);
    VAsset* instance = library.Instantiate(asset, presentation_.GetAssetMediator(), true);
    if (!instance)
        Fail(__LINE__);
    instance->AttachToParent(root, true);
    // A start of 0 puts the instance on stage from the first frame.
    instance->GetTimeAspect().SetStart(0);
    return instance;
}
