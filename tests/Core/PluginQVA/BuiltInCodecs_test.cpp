// The behavior and animation track codecs as the coordinator reaches them
// by MIME type.
#include "Core/Component/AnimationTrack.h"
#include "Core/Component/Behavior.h"
#include "Core/UCXLib/BuiltInInterpreterRegistry.h"
#include "Core/UCXLib/UCXCoordinator.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "tests/support/ChunkStreams.h"
#include "tests/support/MakeComponent.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

class BuiltInCodecs : public ::testing::Test {
protected:
    // The coordinator reference is a member with an initializer, so it is bound before this body
    // runs although it is declared below. Both tests share the one instance, and gtest builds a
    // new fixture for each, so the registry is registered again on the same coordinator.
    BuiltInCodecs() { coordinator.RegisterInterpreters(&BuiltInInterpreterRegistry::Instance()); }

    UCXCoordinator& coordinator = UCXCoordinator::Instance();
};

TEST_F(BuiltInCodecs, BehaviorFilesReadAndWriteByMimeType)
{
    auto behavior = MakeComponent<CBehavior>(kTypeBehavior);
    MemoryInput input(PlainBehaviorFile("<?xml version=\"1.0\"?><BEHAVIOR NAME=\"Wave\" VERSION=\"5\"><HEADER>"
                                        "<PARAM NAME=\"n\" FORMALNAME=\"N\" TYPE=\"LONG\" VALUE=\"4\"/></HEADER>"
                                        "<SCRIPT><![CDATA[wave();]]></SCRIPT></BEHAVIOR>"));
    ASSERT_EQ(coordinator.ReadAsset(&input.stream, u"application/x-qv-behavior", u"", behavior.get(), nullptr), S_OK);
    // A script read from a file keeps exactly the characters of its CDATA section, here without
    // surrounding white space; compare the copy below.
    EXPECT_EQ(behavior->GetScriptText(), WideString(u"wave();"));
    EXPECT_EQ(behavior->GetVersion(), 5);
    EXPECT_EQ(behavior->GetParameterType(WideString(u"n")), CBVSParam::kLong);

    const std::vector<uint8_t> written = WrittenBytes([&](OutputStream& output) {
        EXPECT_EQ(coordinator.WriteAsset(&output, u"application/x-qv-behavior", behavior.get(), nullptr), S_OK);
    });
    auto copy = MakeComponent<CBehavior>(kTypeBehavior);
    MemoryInput again(written);
    ASSERT_EQ(coordinator.ReadAsset(&again.stream, u"application/x-qv-behavior", u"", copy.get(), nullptr), S_OK);
    // The writer puts two line breaks before the script and a line break with two tabs after it
    // inside the CDATA section. Reading does not strip them, so the copy's script differs from the
    // original by that layout.
    EXPECT_EQ(copy->GetScriptText(), WideString(u"\r\n\r\nwave();\r\n\t\t"));
    EXPECT_EQ(copy->GetName(), WideString(u"Wave"));
}

TEST_F(BuiltInCodecs, TrackFilesReadAndWriteByMimeType)
{
    auto track = MakeComponent<CAnimationTrack>(kTypeAnimationTrack);
    for (const auto& [time, value] : {std::pair{0, 1.0f}, std::pair{250, 3.0f}}) {
        auto* key = new CAnimationKey;
        key->SetTime(time);
        key->SetValue(value);
        track->GetKeyCurve()->InsertKey(key);
    }
    const std::vector<uint8_t> written = WrittenBytes([&](OutputStream& output) {
        EXPECT_EQ(coordinator.WriteAsset(&output, u"application/x-qv-track", track.get(), nullptr), S_OK);
    });
    auto copy = MakeComponent<CAnimationTrack>(kTypeAnimationTrack);
    MemoryInput input(written);
    ASSERT_EQ(coordinator.ReadAsset(&input.stream, u"application/x-qv-track", u"", copy.get(), nullptr), S_OK);
    // Starts at a value other than the expected 3.0, so a curve that left it unset would not pass.
    float value = 0.0f;
    // 250 is the time of the second key, so the result is that key's own value and can be compared
    // exactly, with no interpolation involved.
    ASSERT_TRUE(copy->GetKeyCurve()->Evaluate(250, value));
    EXPECT_EQ(value, 3.0f);
}

} // namespace
