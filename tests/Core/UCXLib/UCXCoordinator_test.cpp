#include "Core/Component/Asset.h"
#include "Core/Component/ComponentFactory.h"
#include "Core/UCXLib/UCXCoordinator.h"
#include "Core/UCXLib/UCXInterpreterCache.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/DataInputStream.h"
#include "IO/Url.h"
#include "tests/support/FakeInterpreters.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
constexpr const char16_t* kSource = u"Core\\UCXLib\\UCXCoordinator";
constexpr const char16_t* kMime = u"application/x-test";

class CoordinatorTest : public ::testing::Test {
protected:
    CoordinatorTest()
    {
        CAsset* made = nullptr;
        CComponentFactory::Instance().Create(1, 1, kTypeGroup, &made);
        group.reset(made);
        memory.SetBuffer(bytes, sizeof bytes);
    }

    HRESULT Read(const char16_t* mimeType) { return coordinator.ReadAsset(&stream, mimeType, u"", group.get(), nullptr); }

    FakeInterpreterRegistry registry{{{kMime, u"TST", kTypeGroup}, {u"application/x-sound", u"", kTypeSound}}};
    ScopedInterpreterRegistry scoped{registry};
    UCXCoordinator& coordinator = UCXCoordinator::Instance();
    UCXInterpreterCache& cache = UCXInterpreterCache::Instance();
    std::unique_ptr<CAsset> group;
    const uint8_t bytes[3] = {4, 5, 6};
    BufferedMemoryReader memory;
    DataInputStream stream{&memory};
};

TEST_F(CoordinatorTest, ReadsThroughAPooledInterpreterAndHandsItBack)
{
    EXPECT_EQ(Read(kMime), S_OK);
    ASSERT_EQ(FakeInterpreter::Reads().size(), 1u);
    EXPECT_EQ(FakeInterpreter::Reads()[0], (std::vector<uint8_t>{4, 5, 6}));
    EXPECT_EQ(cache.GetPooledCount(kMime), 1u);
    memory.SetBuffer(bytes, sizeof bytes);
    EXPECT_EQ(Read(kMime), S_OK);
    // The pooled instance served the second read.
    EXPECT_EQ(registry.created, 1);
}

TEST_F(CoordinatorTest, ConcurrentRequestsGetTheirOwnInstances)
{
    IInterpreter* first = nullptr;
    IInterpreter* second = nullptr;
    ASSERT_EQ(coordinator.GetInterpreter(kMime, &first), S_OK);
    ASSERT_EQ(coordinator.GetInterpreter(kMime, &second), S_OK);
    EXPECT_NE(first, second);
    EXPECT_TRUE(static_cast<FakeInterpreter*>(first)->initialized);
    cache.ReleaseInterpreter(kMime, first);
    cache.ReleaseInterpreter(kMime, second);
    EXPECT_EQ(cache.GetPooledCount(kMime), 2u);
    EXPECT_EQ(static_cast<FakeInterpreter*>(second)->uninitializeCalls, 1);
}

TEST_F(CoordinatorTest, ReadFailuresBecomeTheReadCodeAndReturnTheInterpreter)
{
    struct Case {
        const char* name;
        const char16_t* mimeType;
        HRESULT readResult;
    };
    const Case cases[] = {
        {"unknown MIME type", u"application/x-none", S_OK},
        {"wrong component type", u"application/x-sound", S_OK},
        {"interpreter fails", kMime, E_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeInterpreter::ReadResult() = c.readResult;
        EXPECT_TRUE(RaisesQVException([&] { Read(c.mimeType); }, MakeHResult(0x80042EE2u), kSource));
    }
    EXPECT_EQ(cache.GetPooledCount(u"application/x-sound"), 1u);
    EXPECT_EQ(cache.GetPooledCount(kMime), 1u);
    EXPECT_TRUE(RaisesQVException([&] { coordinator.ReadAsset(nullptr, kMime, u"", group.get(), nullptr); },
                                  MakeHResult(0x80042EE0u), kSource));
}

TEST_F(CoordinatorTest, UrlReadsFindTheirInterpreterByExtension)
{
    EXPECT_TRUE(RaisesQVException([&] { coordinator.ReadAssetFromUrl(nullptr, group.get(), nullptr); },
                                  MakeHResult(0x80042EE0u), kSource));
    EXPECT_EQ(cache.GetMimeTypeForExtension(u"TST"), kMime);
    EXPECT_TRUE(RaisesQVException([&] { cache.GetMimeTypeForExtension(u"tst"); }, E_FAIL,
                                  u"Core\\UCXLib\\UCXInterpreterCache"));
    // A path whose only dot comes first has no extension.
    const Url hidden(u"file:///.TST");
    EXPECT_TRUE(RaisesQVException([&] { coordinator.ReadAssetFromUrl(&hidden, group.get(), nullptr); },
                                  MakeHResult(0x80042EE2u), kSource));
}

TEST_F(CoordinatorTest, RegistriesWithoutEntriesChangeNothing)
{
    FakeInterpreterRegistry empty{{}};
    EXPECT_EQ(coordinator.RegisterInterpreters(&empty), 1);
    coordinator.UnregisterInterpreters(&registry);
    IInterpreter* none = nullptr;
    EXPECT_TRUE(RaisesQVException([&] { coordinator.GetInterpreter(kMime, &none); }, MakeHResult(0x80042EE1u),
                                  u"Core\\UCXLib\\UCXInterpreterCache"));
    coordinator.RegisterInterpreters(&registry);
}
} // namespace
