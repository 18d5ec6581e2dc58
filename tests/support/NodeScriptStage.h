#pragma once
// A scripted presentation with the world's node classes and a staged tree,
// one frame played on a 320 x 240 viewport: layer "Stage" > camera "Eye" at
// (0, 0, -400) locked on the origin, group "Rig" at the origin > box model
// "Box" (100 across, its own script class "Model" until the world has one).
#include "tests/support/AssetScriptStage.h"
#include "tests/support/RecordingRenderContext.h"
#include "tests/support/ScriptedPresentation.h"

#include <functional>
#include <string>
#include <vector>

class CAsset;
class CCamera;
class CGroup;
class CModel;
class VAsset;

// The world's classes, the test component classes and a plain node class
// "Model" until the world has one.
const ScriptClassList& NodeStageClasses();

class NodeScriptStage {
public:
    static constexpr int32_t kWidth = 320;
    static constexpr int32_t kHeight = 240;

    NodeScriptStage();

    std::string Value(const char16_t* source) { return scripted.Value(source); }
    // The host's lines (outputs and script errors) of a program.
    Lines Run(const char* program);
    // A frame, its render items recorded afresh.
    void Frame();

    // The staged components.
    VAsset* Find(const char16_t* name);
    CCamera& Eye();
    CGroup& Rig();
    CModel& Box();
    // The last frame's render item of the component's render object, or null.
    const RecordingRenderContext::Item* ItemOf(const CAsset& component) const;

    ScriptedPresentation scripted;
    RecordingRenderContext renderContext;

private:
    VAsset* stage_ = nullptr;
};

// One program against a freshly staged tree: the host's lines, then what the
// components hold (after a frame when `frame` is set).
struct NodeProgramCase {
    const char* program;
    Lines lines;
    std::function<bool(NodeScriptStage&)> check;
    bool frame = false;
};
void RunNodeProgramCases(const std::vector<NodeProgramCase>& cases);
