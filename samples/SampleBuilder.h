#pragma once
// Assembles a sample presentation from components made by the component
// factory: layers with their cameras and lights, groups, primitive and
// hand-made models with coloured materials, image textures from generated
// pixels and animation tracks. Components are built as a tree under a top
// component (a layer), then Stage() hands the tree to the presentation's
// library and places an instance of it under the root scene. Every top made
// must be staged: the library then owns the whole tree.
#include "Common/Code/WideString.h"
#include "Core/Utility/Color.h"
#include "Core/Utility/Guid.h"
#include "Core/Utility/Vector3.h"
#include "samples/BuilderSteps.h"
#include "samples/SamplePixels.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CAnimationTrack;
class CAsset;
class CBehavior;
class CCamera;
class CGroup;
class CImage;
class CLayer;
class CLight;
class CMaterial;
class CModel;
class CMusic;
class CSound;
class CVideo;
class CPresentation;
class VAsset;

// The primitive model kinds the component factory builds.
enum class PrimitiveKind : int32_t { Plane = 1, Sphere = 2, Cone = 3, Cylinder = 4, Box = 5 };

// A layer's rectangle in percent of the presentation's view.
struct LayerPlacement {
    float x = 0.0f;
    float y = 0.0f;
    float width = 100.0f;
    float height = 100.0f;
};

// A triangle mesh given by the caller: three floats per position and
// normal, two per texture coordinate, three 16-bit indices per triangle.
struct MeshData {
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> texCoords;
    std::vector<uint16_t> indices;

    int32_t VertexCount() const noexcept { return static_cast<int32_t>(positions.size() / 3); }
    int32_t TriangleCount() const noexcept { return static_cast<int32_t>(indices.size() / 3); }
};

// One key of an animation track: the time in milliseconds and the value.
using TrackKey = std::pair<int32_t, float>;

class SampleBuilder {
public:
    explicit SampleBuilder(CPresentation& presentation);
    // Frees what it made that nobody took: a top never staged, or what a
    // failed call left unattached. It reads what it made, so it must end
    // before its presentation is destroyed.
    ~SampleBuilder();
    SampleBuilder(const SampleBuilder&) = delete;
    SampleBuilder& operator=(const SampleBuilder&) = delete;

    // The presentation's name, size, border colour and the root scene with
    // its background colour (alpha 1).
    void SetUpPresentation(const WideString& name, int32_t width, int32_t height, const Color& background);

    // A new top layer, not yet staged. A layer with its own fill clears its
    // rectangle to `fill`; otherwise it keeps what lies below and only
    // clears depth. Later layers get higher priorities and draw on top.
    CLayer& NewLayer(const WideString& name, const LayerPlacement& placement);
    CLayer& NewFilledLayer(const WideString& name, const LayerPlacement& placement, const Color& fill);
    CCamera& AddCamera(CAsset& parent, const WideString& name, const Vector3& position, const Vector3& lookAt);
    // A directional light shining along its local +z, turned by the
    // rotation in degrees, with a little ambient light.
    CLight& AddDirectionalLight(CAsset& parent, const WideString& name, const Vector3& rotationDegrees,
                                const Color& colour);
    CGroup& AddGroup(CAsset& parent, const WideString& name, const Vector3& position);
    // A primitive 100 units across with a lit material of the colour for
    // its one subset; `detail` is the primitive's tessellation parameter.
    CModel& AddPrimitive(CAsset& parent, const WideString& name, PrimitiveKind kind, int32_t detail,
                         const Color& colour, const Vector3& position);
    // A model of the mesh, drawn with one lit material of the colour.
    CModel& AddMesh(CAsset& parent, const WideString& name, const MeshData& mesh, const Color& colour,
                    const Vector3& position);
    // The material a model made here draws its one subset with.
    static CMaterial& MaterialOf(CModel& model);
    // An image of the pixels as a texture layer of the material, stored
    // with the given method (-1 raw, 0 PNG, 1 JPEG, 2 paletted PNG).
    CImage& AddImageTexture(CMaterial& material, const WideString& name, const GeneratedImage& pixels,
                            int32_t compressionMethod = 0);
    // A track driving one attribute of its parent ("Rotation.y",
    // "Position.x", ...) through the keys, one segment per pair of keys.
    CAnimationTrack& AddTrack(CAsset& parent, const WideString& name, const WideString& property,
                              const std::vector<TrackKey>& keys);

    // A behavior running the script, under its parent or (New) a top of its own.
    CBehavior& AddBehavior(CAsset& parent, const WideString& name, const WideString& script);
    CBehavior& NewBehavior(const WideString& name, const WideString& script);

    // An embedded sound of the sound file's bytes, running and looping.
    CSound& AddSound(CAsset& parent, const WideString& name, const std::vector<uint8_t>& soundFile);
    // Music streamed from the URL (relative to the presentation's), running.
    // Measured (MeasureMusicFrom), it stores its file's length.
    CMusic& AddMusic(CAsset& parent, const WideString& name, const WideString& remoteSrc, bool loop);
    // A video played from the URL (relative to the presentation's) as a
    // texture layer of the material, running.
    CVideo& AddVideoTexture(CMaterial& material, const WideString& name, const WideString& remoteSource, bool loop);
    // Hands the tree under `top` to the library and places an instance of
    // it under the root scene, on stage from the first frame.
    VAsset* Stage(CAsset& top);

    CPresentation& Presentation() { return presentation_; }
    // The musics added from now on are measured as an authoring tool does:
    // their files, found relative to the presentation's URL, are read
    // through the sound output their player finds, and their lengths kept
    // with them. The files must be there and the output found.
    void MeasureMusicFrom(const WideString& presentationUrl) { measuredFrom_ = presentationUrl; }
    // What the builder was doing when it failed ("adding the image texture
    // "Checker" to "Box paint""); empty between its calls.
    const std::string& Doing() const { return steps_.Current(); }

private:
    // Names the call while it runs: "WHAT "NAME"", and " to "PARENT"".
    BuilderSteps::Step BeginStep(const char* what, const WideString& name, CAsset* parent = nullptr);
    template <typename Component>
    Component& Make(uint32_t typeCode, const WideString& name);
    CMaterial& MakeMaterial(const WideString& name, const Color& colour);
    // A data GUID no other shared buffer of this presentation has.
    Guid NextDataGuid();

    CPresentation& presentation_;
    BuilderSteps steps_;
    // Every component made here; the staged ones are counted by the library.
    std::vector<CAsset*> made_;
    // Where the musics' URLs are taken from when they are measured; empty
    // when they are not.
    WideString measuredFrom_;
    uint32_t dataGuidCount_ = 0;
    int32_t layerCount_ = 0;
};
