/*
 * Builds a small playing presentation for script tests and runs table-driven cases against it. The
 * constructor stages a layer with one group, whose one behavior carries a parameter of each of
 * eight types, then starts playback and ticks once. The accessors walk down from the staged asset
 * by first child and throw std::runtime_error where a step is missing. The table runners at the
 * end report mismatches through gtest expectations.
 */
#include "tests/support/AssetScriptStage.h"

#include "Common/Code/Utf8.h"
#include "Core/Component/Asset.h"
#include "Core/Component/Behavior.h"
#include "Core/Component/Group.h"
#include "Core/Component/Layer.h"
#include "Core/ScriptEngine/MainScriptContext.h"
#include "Core/Utility/Rect.h"
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/ScriptWorldChecks.h"
#include "tests/support/TestAssetScriptClasses.h"

#include <gtest/gtest.h>

#include <stdexcept>

CBVSParam MakeParameter(const char16_t* name, int32_t type, const char16_t* text)
{
    CBVSParam parameter;
    parameter.SetName(name);
    parameter.SetType(type);
    parameter.SetValueFromText(text);
    return parameter;
}

AssetScriptStage::AssetScriptStage(const ScriptClassList& classes) : scripted(1, classes)
{
    CLayer& layer = scripted.builder.NewLayer(u"Stage", LayerPlacement{});
    CGroup& wheels = scripted.builder.AddGroup(layer, u"Wheels", Vector3(0.0f, 0.0f, 0.0f));
    CBehavior& spin = scripted.builder.AddBehavior(wheels, u"Spin", u"var placed = 1;");
    spin.AddParameter(u"speed", MakeParameter(u"speed", CBVSParam::kFloat, u"1.5"));
    spin.AddParameter(u"label", MakeParameter(u"label", CBVSParam::kString, u"hello"));
    spin.AddParameter(u"count", MakeParameter(u"count", CBVSParam::kLong, u"3"));
    spin.AddParameter(u"on", MakeParameter(u"on", CBVSParam::kBoolean, u"1"));
    spin.AddParameter(u"mode", MakeParameter(u"mode", CBVSParam::kList, u"a,b,c;1"));
    spin.AddParameter(u"tint", MakeParameter(u"tint", CBVSParam::kColor, u"255 0 0 255"));
    spin.AddParameter(u"offset", MakeParameter(u"offset", CBVSParam::kVector, u"1 2 3"));
    spin.AddParameter(u"turn", MakeParameter(u"turn", CBVSParam::kRotation, u"0 0 0"));
    // Every accessor starts from this asset, so the group must stay its first child and the
    // behavior the group's first child; a sibling placed ahead of either would be returned
    // instead.
    stage_ = scripted.builder.Stage(layer);
    scripted.presentation.SetViewport(Rect{0, 0, 320, 240});
    scripted.presentation.SetInitialized(true);
    scripted.presentation.Play();
    Frame();
}

std::vector<std::string> AssetScriptStage::Run(const char* program)
{
    return scripted.Run(program);
}

void AssetScriptStage::Frame()
{
    scripted.presentation.Tick(&renderContext, false, nullptr);
}

void AssetScriptStage::CollectGarbage()
{
    scripted.World().GetScriptEngine()->GetMainContext()->CollectGarbage();
}

VAsset* AssetScriptStage::WheelsAsset() const
{
    if (stage_->GetAssetChildCount() < 1)
        throw std::runtime_error("the stage has no group");
    return stage_->GetAssetChild(0);
}

VAsset* AssetScriptStage::SpinAsset() const
{
    VAsset* wheels = WheelsAsset();
    if (wheels->GetAssetChildCount() < 1)
        throw std::runtime_error("the group has no behavior");
    return wheels->GetAssetChild(0);
}

// A null asset, an asset without a component and a component that is not a CAsset all end in the
// same exception, since the cast yields null for each.
CAsset& AssetScriptStage::ComponentOf(VAsset* asset)
{
    auto* component = asset ? dynamic_cast<CAsset*>(asset->GetComponent()) : nullptr;
    if (!component)
        throw std::runtime_error("no component");
    return *component;
}

const CBVSParam& AssetScriptStage::SpinParameter(const char16_t* name) const
{
    const CBVSParam* parameter = ComponentOf(SpinAsset()).GetPublishable()->FindParameter(name);
    if (!parameter)
        throw std::runtime_error("no such parameter");
    return *parameter;
}

// For "Invalid Argument" this gives "script error 0: Invalid Argument (test.js:0)"; number and
// line are fixed at 0.
std::string ScriptTableErrorLine(const char* message)
{
    return std::string("script error 0: ") + message + " (test.js:0)";
}

// These strings are built during static initialization, so a namespace-scope table in another
// source file must not copy them: the order between source files is not fixed.
const std::string kGeneral = ScriptTableErrorLine("General Script Error");
const std::string kCount = ScriptTableErrorLine("Incorrect Number of Arguments");
const std::string kType = ScriptTableErrorLine("Invalid Type Assignment");
const std::string kInvalid = ScriptTableErrorLine("Invalid Argument");

void RunProgramCases(const std::vector<ProgramCase>& cases, const std::function<void(AssetScriptStage&)>& setUp,
                     const ScriptClassList& classes)
{
    for (const ProgramCase& test : cases) {
        SCOPED_TRACE(test.program);
        // A fresh stage for each case keeps one program's changes from the next.
        AssetScriptStage stage(classes);
        if (setUp)
            setUp(stage);
        EXPECT_EQ(stage.Run(test.program), test.lines);
        // The check sees the stage as the program left it, and runs even when the lines differed.
        if (test.check) {
            EXPECT_TRUE(test.check(stage));
        }
    }
}

// The cases share the caller's stage, so a scriptlet that changes something affects those after
// it.
void ExpectScriptletValues(AssetScriptStage& stage, const ScriptletCases& cases)
{
    for (const auto& [source, expected] : cases) {
        SCOPED_TRACE(Utf16ToUtf8Lossy(source));
        EXPECT_EQ(stage.Value(source), expected);
    }
}
