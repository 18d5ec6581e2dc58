// Files laid out as authoring tools save them load whole, whatever the
// tool's ids, nesting and record order: every group under its layer with
// the values its own template gave it.
#include "Common/Code/Utf8.h"
#include "Core/Presentation/Presentation.h"
#include "Core/Presentation/PresentationManager.h"
#include "Core/VirtualAssets/GroupPublishable.h"
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/AuthoredFiles.h"
#include "tests/support/ChunkStreams.h"
#include "tests/support/QuietEnvironment.h"
#include "tests/support/RecordingRenderContext.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {
using authored::IdKind;

// Writes a layer of 64 groups for each combination below, loads it through the presentation
// manager, and ticks off every loaded group by name against the values it was written with.
TEST(AuthoredFile, EveryGroupLoadsUnderItsLayerWithItsOwnValues)
{
    struct Case {
        const char* name;
        IdKind ids;
        bool templatesInsideLayer;
        bool instancesShuffled;
    };
    const Case cases[] = {
        {"short ids, templates in the layer's", IdKind::ShortWords, true, false},
        {"full ids, templates at the top", IdKind::FullWords, false, false},
        {"table ids, instances shuffled", IdKind::TableIndexes, true, true},
        {"short ids, templates at the top, instances shuffled", IdKind::ShortWords, false, true},
    };
    constexpr uint32_t kGroups = 64;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        authored::LayerShape shape;
        shape.groups = kGroups;
        shape.ids = c.ids;
        shape.templatesInsideLayer = c.templatesInsideLayer;
        shape.instancesShuffled = c.instancesShuffled;
        const authored::AuthoredLayer file = authored::LayerOfNamedGroups(shape);
        // Points into file.groups, which must stay unchanged while the map is in use.
        std::map<std::u16string, const authored::AuthoredGroup*> unseen;
        for (const authored::AuthoredGroup& group : file.groups)
            unseen.emplace(group.name, &group);
        // emplace skips a name that is already there, so two groups sharing one would leave fewer
        // than 64 entries.
        ASSERT_EQ(unseen.size(), kGroups) << "names must tell the groups apart";

        // Declared before the manager that is given its address, so it is destroyed after it.
        QuietPresentationEnvironment environment;
        CPresentationManager manager;
        manager.SetOwner(7, &environment);
        const int32_t id = manager.CreatePresentation();
        CPresentation& presentation = *manager.FindPresentation(id);
        MemoryInput input(file.bytes);
        Guid document;
        manager.ParseInto(&document, id, &input.stream, u"file:///authored.qx", nullptr, false, nullptr, nullptr);
        RecordingRenderContext frames;
        const Rect viewport{0, 0, 64, 64};
        presentation.SetViewport(viewport);
        presentation.SetRenderRect(viewport);
        presentation.Tick(&frames, false, nullptr);

        VAsset* root = presentation.FindInstance(CPresentation::RootGuid());
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->GetAssetChildCount(), 1);
        VAsset& layer = *root->GetAssetChild(0);
        ASSERT_EQ(layer.GetAssetChildCount(), static_cast<int32_t>(kGroups));
        // The children's order is not compared, since the instances may have been written
        // shuffled; each one is looked up by name instead.
        for (int32_t i = 0; i < layer.GetAssetChildCount(); ++i) {
            auto* values = dynamic_cast<GroupPublishable*>(layer.GetAssetChild(i)->GetPublishable());
            ASSERT_NE(values, nullptr);
            const std::u16string name(values->GetName().View());
            const auto found = unseen.find(name);
            // Has to stop the test here, because the iterator is dereferenced next.
            ASSERT_NE(found, unseen.end()) << "unknown or repeated group " << Utf16ToUtf8Lossy(name);
            const authored::AuthoredGroup& expected = *found->second;
            EXPECT_FLOAT_EQ(values->GetPosition()->X(), expected.position[0]);
            EXPECT_FLOAT_EQ(values->GetPosition()->Y(), expected.position[1]);
            EXPECT_FLOAT_EQ(values->GetPosition()->Z(), expected.position[2]);
            EXPECT_FLOAT_EQ(values->GetOpacity(), expected.opacity);
            // Erasing makes a second group of the same name fail the lookup. As the layer has
            // exactly 64 children and 64 names were expected, getting through the loop also proves
            // that none is missing.
            unseen.erase(found);
        }
        // Takes the presentation down while the environment, the input and the render context
        // still exist.
        manager.DestroyAll();
    }
}

// The generator must depend on nothing but the shape, so that a failing file can be written again
// from its seed.
TEST(AuthoredFile, TheSameSeedWritesTheSameFileAndAnotherSeedAnother)
{
    authored::LayerShape shape;
    shape.groups = 16;
    const std::vector<uint8_t> first = authored::LayerOfNamedGroups(shape).bytes;
    EXPECT_EQ(authored::LayerOfNamedGroups(shape).bytes, first);
    shape.seed += 1;
    // Guards against a seed that is ignored, which would pass the equality check above.
    EXPECT_NE(authored::LayerOfNamedGroups(shape).bytes, first);
}
} // namespace
