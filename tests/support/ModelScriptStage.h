#pragma once
// A scripted presentation with the world's classes and a staged tree, one frame played on a 320 x
// 240 viewport: layer "Stage" > camera "Eye" at (0, 0, -400) locked on the
// origin, light "Sun", group "Rig" at the origin > box model "Box" (100
// across) drawn with its red material "Paint" for its one subset.
#include "tests/support/AssetScriptStage.h"
#include "tests/support/GLTestSupport.h"
#include "tests/support/RecordingRenderContext.h"
#include "tests/support/ScriptedPresentation.h"

#include <functional>
#include <string>
#include <vector>

class CMaterial;
class CModel;
class VAsset;

class ModelScriptStage {
public:
    static constexpr int32_t kWidth = 320;
    static constexpr int32_t kHeight = 240;

    ModelScriptStage();

    std::string Value(const char16_t* source) { return scripted.Value(source); }
    // The host's lines (outputs and script errors) of a program.
    Lines Run(const char* program);
    void Frame();
    // A frame drawn by the headless render context, read back.
    PixelImage Draw(HeadlessDrawing& drawing);
    void CollectGarbage();

    VAsset* Find(const char16_t* name);
    CModel& Box();
    // The material that draws the box's subset now; null when none.
    CMaterial* BoxSubsetMaterial();
    VAsset* BoxAsset() { return Find(u"Box"); }

    ScriptedPresentation scripted;
    RecordingRenderContext renderContext;
};

// One program against a freshly staged tree: the host's lines, then what the
// components hold (after a frame).
struct ModelProgramCase {
    const char* program;
    Lines lines;
    std::function<bool(ModelScriptStage&)> check;
};
void RunModelProgramCases(const std::vector<ModelProgramCase>& cases);
