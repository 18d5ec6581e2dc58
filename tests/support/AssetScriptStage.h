#pragma once
// A scripted presentation with the test component classes and a staged
// tree, one frame played so that every component has joined its parent:
// layer "Stage" > group "Wheels" > behavior "Spin", whose parameters are
// one of each type: speed (float 1.5), label (string "hello"), count (long
// 3), on (boolean true), mode (list a,b,c with b selected), tint (colour
// red), offset (vector 1 2 3) and turn (rotation 0 0 0).
#include "Core/Utility/BVSParam.h"
#include "tests/support/RecordingRenderContext.h"
#include "tests/support/ScriptedPresentation.h"
#include "tests/support/TestAssetScriptClasses.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CAsset;
class VAsset;

// A behavior parameter of the type with its value read from text.
CBVSParam MakeParameter(const char16_t* name, int32_t type, const char16_t* text);

class AssetScriptStage {
public:
    // The test component classes by default.
    explicit AssetScriptStage(const ScriptClassList& classes = TestAssetScriptClasses());

    // The scriptlet's value as text, or "error: MESSAGE".
    std::string Value(const char16_t* source) { return scripted.Value(source); }
    // Runs a program of its own; its script errors reach the host, whose
    // lines are then taken.
    std::vector<std::string> Run(const char* program);
    void Frame();
    // A full collection; what it frees is deleted at the next script run.
    void CollectGarbage();

    VAsset* StageAsset() const { return stage_; }
    VAsset* WheelsAsset() const;
    VAsset* SpinAsset() const;
    static CAsset& ComponentOf(VAsset* asset);
    // A parameter of the Spin component as the component holds it now.
    const CBVSParam& SpinParameter(const char16_t* name) const;

    ScriptedPresentation scripted;
    RecordingRenderContext renderContext;

private:
    VAsset* stage_ = nullptr;
};

using Lines = std::vector<std::string>;

// How the host sees a script error of the table (the engine's own error
// number is 0 for all of them).
std::string ScriptTableErrorLine(const char* message);
extern const std::string kGeneral;
extern const std::string kCount;
extern const std::string kType;
extern const std::string kInvalid;

// One program against a freshly staged tree: the host's lines (outputs and
// script errors) and what the components hold afterwards.
struct ProgramCase {
    const char* program;
    Lines lines;
    std::function<bool(AssetScriptStage&)> check;
};
// Each case on a stage of its own, prepared by `setUp` when given.
void RunProgramCases(const std::vector<ProgramCase>& cases,
                     const std::function<void(AssetScriptStage&)>& setUp = nullptr,
                     const ScriptClassList& classes = TestAssetScriptClasses());

// Each scriptlet's value on the one stage, in order.
using ScriptletCases = std::vector<std::pair<const char16_t*, std::string>>;
void ExpectScriptletValues(AssetScriptStage& stage, const ScriptletCases& cases);
