#pragma once
// A scripted presentation with the world's component classes and a staged
// tree, two frames played on a 320 x 240 viewport: layer "Stage" > camera
// "Eye" at (0, 0, -400) locked on the origin, white directional light "Sun"
// shining along +z, group "Rig" at the origin > box model "Box" (100 across,
// material "Box paint" of a reddish colour) and, far off to the side, model
// "Panel" whose material "Panel paint" carries image "Wall" (256 pixels
// wide and 64 high, prepared for drawing).
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/AssetScriptStage.h"
#include "tests/support/RecordingRenderContext.h"
#include "tests/support/ScriptedPresentation.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class IRenderContext;
class VAsset;

class SurfaceScriptStage {
public:
    static constexpr int32_t kWidth = 320;
    static constexpr int32_t kHeight = 240;
    static constexpr int32_t kWallWidth = 256;
    static constexpr int32_t kWallHeight = 64;

    SurfaceScriptStage();

    std::string Value(const char16_t* source) { return scripted.Value(source); }
    // The host's lines (outputs and script errors) of a program.
    Lines Run(const char* program);
    // A frame walked into the render context, the recording one by default.
    void Frame(IRenderContext* context = nullptr);

    // The first component of that name in the tree under the root scene,
    // depth first (copies a script made and did not attach are not there).
    VAsset* Find(const char16_t* name);
    // Any component of that name the presentation knows, in the tree or not
    // (one a script detached, or made without a parent).
    VAsset* FindRegistered(const char16_t* name);
    // Find's component as its type; throws when there is none.
    template <typename Component>
    Component& Get(const char16_t* name)
    {
        VAsset* asset = Find(name);
        auto* component = asset ? dynamic_cast<Component*>(asset->GetComponent()) : nullptr;
        if (!component)
            throw std::runtime_error("no such staged component");
        return *component;
    }

    ScriptedPresentation scripted;
    RecordingRenderContext renderContext;

private:
    VAsset* stage_ = nullptr;
};

// Colour components and percents read back from the components: stored as
// floats, compared within 1e-5.
inline bool NearlyEqual(double actual, double expected)
{
    return actual - expected <= 1e-5 && expected - actual <= 1e-5;
}

// One program against a freshly staged tree: the host's lines, then what the
// components hold.
struct SurfaceProgramCase {
    const char* program;
    Lines lines;
    std::function<bool(SurfaceScriptStage&)> check;
};
void RunSurfaceProgramCases(const std::vector<SurfaceProgramCase>& cases);
// Programs that each give one line (a script error) and leave what
// `unchanged` looks at as it was.
std::vector<SurfaceProgramCase> SurfaceErrorCases(const std::vector<std::pair<const char*, std::string>>& programs,
                                                  const std::function<bool(SurfaceScriptStage&)>& unchanged);
// Each scriptlet's value on the one stage, in order.
void ExpectSurfaceValues(SurfaceScriptStage& stage,
                         const std::vector<std::pair<const char16_t*, std::string>>& cases);
