// A presentation built in code is exported, loaded back and exported again:
// the loaded one must hold the same tree, values, time windows and decoded
// library items, and the second export must give the same bytes.
#include "Common/Code/Utf8.h"
#include "Core/Component/AnimationTrack.h"
#include "Core/Component/Behavior.h"
#include "Core/Component/Image.h"
#include "Core/Component/ImageBuffer.h"
#include "Core/Component/KeyCurve.h"
#include "Core/Component/Model.h"
#include "Core/Component/Presentation.h"
#include "Core/Component/PresentationManager.h"
#include "Core/Library/Library.h"
#include "Core/Player/PresentationEnvironment.h"
#include "Core/TransM/StateDifference.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/VAsset.h"
#include "Core/VirtualAssets/VAssetTimeAspect.h"
#include "IO/OutputStream.h"
#include "tests/support/ChunkStreams.h"
#include "tests/support/ExportablePresentation.h"
#include "tests/support/PresentationFiles.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/ScopedCapturingLog.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <map>

namespace {
class QuietEnvironment : public PresentationEnvironment {
public:
    void OnNotify(int32_t, int32_t) override {}
    bool NextHostObject(bool*, IScriptableObject**) override { return false; }
    IScriptHost* GetScriptHost() override { return nullptr; }
    IScriptMouseHost* GetScriptMouseHost() override { return nullptr; }
    IScriptWindowHost* GetScriptWindowHost() override { return nullptr; }
    IScriptKeyHost* GetScriptKeyHost() override { return nullptr; }
};

struct Encoding {
    const char* name;
    bool isPresentation;
};

bool SameValues(const MementoDiffState& a, const MementoDiffState& b)
{
    MementoDiffState onlyA;
    MementoDiffState onlyB;
    a.Diff(b, onlyA);
    b.Diff(a, onlyB);
    int32_t countA = 0;
    int32_t countB = 0;
    onlyA.GetValueCount(countA);
    onlyB.GetValueCount(countB);
    int32_t parametersA = 0;
    int32_t parametersB = 0;
    a.GetParameterCount(&parametersA);
    b.GetParameterCount(&parametersB);
    return countA == 0 && countB == 0 && parametersA == parametersB;
}

VAsset* TimeParentOf(VAsset& asset)
{
    VTimeAspect& time = asset.GetTimeAspect();
    FastTreeNode* parent = time.GetParentCount() > 0 ? time.GetFirstTimeParent() : nullptr;
    return parent ? VAssetTimeAspect::AssetOf(parent) : nullptr;
}

class ExportTest : public ::testing::TestWithParam<Encoding> {
protected:
    ExportTest()
    {
        manager.SetOwner(5, &environment);
        original = manager.CreatePresentation();
    }
    ~ExportTest() override { manager.DestroyAll(); }

    CPresentation& Presentation(int32_t id) { return *manager.FindPresentation(id); }

    std::vector<uint8_t> Export(int32_t id, bool isPresentation, const Guid* rootId = nullptr)
    {
        return WrittenBytes(
            [&](OutputStream& output) { manager.ExportPresentation(id, &output, isPresentation, 1, rootId); });
    }

    int32_t Load(const std::vector<uint8_t>& bytes)
    {
        const int32_t id = manager.CreatePresentation();
        MemoryInput input(bytes);
        Guid document;
        manager.ParseInto(&document, id, &input.stream, u"memory", nullptr, false, nullptr, nullptr);
        return id;
    }

    // Walks both trees side by side; `pairs` maps each original instance to
    // its loaded counterpart.
    void ExpectSameTree(VAsset& expected, VAsset& actual, std::map<VAsset*, VAsset*>& pairs)
    {
        SCOPED_TRACE(::testing::Message() << "instance " << Utf16ToUtf8Lossy(expected.GetName().View()));
        pairs[&expected] = &actual;
        EXPECT_EQ(actual.GetTypeCode(), expected.GetTypeCode());
        EXPECT_EQ(actual.GetName(), expected.GetName());
        EXPECT_TRUE(SameValues(ReadState(expected.GetTypeCode(), *expected.GetPublishable()),
                               ReadState(actual.GetTypeCode(), *actual.GetPublishable())));
        EXPECT_EQ(actual.GetTimeAspect().GetStart(), expected.GetTimeAspect().GetStart());
        EXPECT_EQ(actual.GetTimeAspect().GetDuration(), expected.GetTimeAspect().GetDuration());
        VAsset* expectedTimeParent = TimeParentOf(expected);
        if (expectedTimeParent) {
            EXPECT_EQ(TimeParentOf(actual), pairs[expectedTimeParent]);
        }
        ASSERT_EQ(actual.GetAssetChildCount(), expected.GetAssetChildCount());
        for (int32_t i = 0; i < expected.GetAssetChildCount(); ++i)
            ExpectSameTree(*expected.GetAssetChild(i), *actual.GetAssetChild(i), pairs);
    }

    // The decoded data behind each loaded instance's library asset.
    static void ExpectDecodedItems(CPresentation& loaded)
    {
        std::map<uint32_t, int32_t> seen;
        CLibrary& library = *loaded.GetLibrary();
        for (auto item = library.Begin(); item != library.End(); ++item) {
            IAssetComponent* component = item->second.asset->GetComponent();
            ASSERT_NE(component, nullptr);
            ++seen[component->GetTypeCode()];
            if (auto* model = dynamic_cast<CModel*>(component)) {
                EXPECT_GT(model->GetModelBuffer().GetMesh().IndexCount(), 0u);
            } else if (auto* image = dynamic_cast<CImage*>(component)) {
                EXPECT_TRUE(image->GetImageBuffer()->HasSource() || image->GetImageBuffer()->HasCompressed());
            } else if (auto* behavior = dynamic_cast<CBehavior*>(component)) {
                EXPECT_NE(behavior->GetScriptText().Find(u"spin();"), -1);
            } else if (auto* track = dynamic_cast<CAnimationTrack*>(component)) {
                float value = 0.0f;
                ASSERT_TRUE(track->GetKeyCurve()->Evaluate(400, value));
                EXPECT_EQ(value, 5.0f);
            }
        }
        for (uint32_t typeCode : {kTypeLayer, kTypeCamera, kTypeLight, kTypeGroup, kTypeModel, kTypeMaterial,
                                  kTypeImage, kTypeBehavior, kTypeAnimationTrack})
            EXPECT_EQ(seen[typeCode], 1) << std::hex << typeCode;
    }

    QuietEnvironment environment;
    CPresentationManager manager;
    int32_t original = 0;
};

TEST_P(ExportTest, ExportsLoadBackAndExportToTheSameBytes)
{
    ExportablePresentation::Build(Presentation(original));
    const std::vector<uint8_t> first = Export(original, GetParam().isPresentation);
    const int32_t loaded = Load(first);
    ASSERT_TRUE(Presentation(loaded).IsReady());

    CPresentation& before = Presentation(original);
    CPresentation& after = Presentation(loaded);
    EXPECT_EQ(after.GetName(), before.GetName());
    EXPECT_EQ(after.GetPresentationSize().right, 800);
    EXPECT_EQ(after.GetPresentationSize().bottom, 600);
    EXPECT_EQ(after.GetBorderColor(), before.GetBorderColor());
    EXPECT_EQ(after.GetScaleMode(), before.GetScaleMode());

    VAsset* rootBefore = before.FindInstance(CPresentation::RootGuid());
    VAsset* rootAfter = after.FindInstance(CPresentation::RootGuid());
    ASSERT_NE(rootAfter, nullptr);
    std::map<VAsset*, VAsset*> pairs;
    ExpectSameTree(*rootBefore, *rootAfter, pairs);
    EXPECT_EQ(pairs.size(), 11u);
    ExpectDecodedItems(after);

    const std::vector<uint8_t> second = Export(loaded, GetParam().isPresentation);
    EXPECT_EQ(second, first);
}

INSTANTIATE_TEST_SUITE_P(Encodings, ExportTest,
                         ::testing::Values(Encoding{"presentation", true}, Encoding{"project", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
