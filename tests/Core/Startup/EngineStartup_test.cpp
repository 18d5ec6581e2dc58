// What start-up leaves behind: the built-in rows once, the coordinator's
// cache serving them by MIME type and by extension, and the coordinator as
// the asset coder. The test program's main has started the engine already,
// as every program must.
#include "Core/Component/AssetCoder.h"
#include "Core/Startup/EngineStartup.h"
#include "Core/UCXLib/CoordinatorAssetCoder.h"
#include "Core/UCXLib/IInterpreter.h"
#include "Core/UCXLib/InterpreterRegistry.h"
#include "Core/UCXLib/UCXCoordinator.h"
#include "Core/UCXLib/UCXInterpreterCache.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineStartup, StartingAgainChangesNothing)
{
    StartEngine();
    StartEngine();
    EXPECT_EQ(InterpreterRegistry::Instance().GetCount(), 20);
    EXPECT_EQ(AssetCoder::Installed(), &CoordinatorAssetCoder::Instance());
}

TEST(EngineStartup, TheCoordinatorServesEveryBuiltInRow)
{
    const InterpreterRegistry& registry = InterpreterRegistry::Instance();
    UCXInterpreterCache& cache = UCXInterpreterCache::Instance();
    ASSERT_EQ(registry.GetCount(), 20);
    for (int32_t i = 0; i < registry.GetCount(); ++i) {
        char16_t mimeType[64] = {};
        uint32_t rowType = 0;
        ASSERT_TRUE(registry.GetEntry(i, 63, mimeType, 0, nullptr, &rowType));
        SCOPED_TRACE(i);
        IInterpreter* interpreter = nullptr;
        ASSERT_EQ(UCXCoordinator::Instance().GetInterpreter(WideString(mimeType), &interpreter), S_OK);
        ASSERT_NE(interpreter, nullptr);
        uint32_t type = 0;
        interpreter->GetComponentType(&type);
        EXPECT_EQ(type, rowType);
        cache.ReleaseInterpreter(WideString(mimeType), interpreter);
    }
}

TEST(EngineStartup, ExtensionsLeadToTheFirstRowOfTheirs)
{
    const struct {
        const char16_t* extension;
        const char16_t* mimeType;
    } cases[] = {{u"AVI", u"video/avi"},  {u"MPEG", u"video/mpeg"}, {u"M1V", u"video/mpeg"},
                 {u"MP3", u"audio/mpeg3"}, {u"MP2", u"audio/mpeg"}};
    UCXInterpreterCache& cache = UCXInterpreterCache::Instance();
    for (const auto& c : cases) {
        ASSERT_TRUE(cache.HasExtension(WideString(c.extension)));
        EXPECT_EQ(cache.GetMimeTypeForExtension(WideString(c.extension)), WideString(c.mimeType));
    }
    // The chunk formats are found by MIME type only.
    EXPECT_FALSE(cache.HasExtension(WideString(u"")));
    EXPECT_FALSE(cache.HasExtension(WideString(u"QX")));
}

} // namespace
