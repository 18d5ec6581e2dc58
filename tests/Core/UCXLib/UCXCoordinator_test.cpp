/*
 * Drives the coordinator and its interpreter cache with fake interpreters, through stream reads,
 * URL reads and writes, the component factory and the removal of registries. A request names a
 * MIME type, or a URL whose extension leads to one. The cache hands out a pooled interpreter or
 * has a registry make one, the coordinator runs it, and it goes back to the pool even after a
 * failure. Coordinator and cache are single shared instances and the fakes are steered through
 * static accessors, so a test that unregisters the fixture's registry must register it again.
 */
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/Utf8.h"
#include "Core/Component/Asset.h"
#include "Core/Component/ComponentFactory.h"
#include "Core/UCXLib/UCXCoordinator.h"
#include "Core/UCXLib/UCXInterpreterCache.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/DataInputStream.h"
#include "IO/Url.h"
#include "tests/support/FakeInterpreters.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {
// The source text carried by the coordinator's own exceptions. The cache raises with a different
// one, so comparing it shows which layer reported a failure.
constexpr const char16_t* kSource = u"Core\\UCXLib\\UCXCoordinator";
constexpr const char16_t* kMime = u"application/x-test";
// The single code the component factory uses for its write failures, whatever the coordinator
// reported underneath.
constexpr HRESULT kComponentFailure = MakeHResult(0x800455F0u);

// Gives each test a registered fake registry, an empty group to read into and a three-byte stream.
// Member order matters: registry comes before scoped, and memory before stream, because the later
// one refers to the earlier and must be destroyed first.
class CoordinatorTest : public ::testing::Test {
protected:
    CoordinatorTest()
    {
        // Create hands over a raw pointer that the fixture then owns through group.
        CAsset* made = nullptr;
        CComponentFactory::Instance().Create(1, 1, kTypeGroup, &made);
        group.reset(made);
        memory.SetBuffer(bytes, sizeof bytes);
    }

    // Reads from the shared stream, so a test that expects the three bytes a second time calls
    // SetBuffer again first.
    HRESULT Read(const char16_t* mimeType) { return coordinator.ReadAsset(&stream, mimeType, u"", group.get(), nullptr); }

    // The second row serves sounds while the fixture's asset is a group. That mismatch provides
    // the wrong-type case.
    FakeInterpreterRegistry registry{{{kMime, u"TST", kTypeGroup}, {u"application/x-sound", u"", kTypeSound}}};
    ScopedInterpreterRegistry scoped{registry};
    UCXCoordinator& coordinator = UCXCoordinator::Instance();
    UCXInterpreterCache& cache = UCXInterpreterCache::Instance();
    std::unique_ptr<CAsset> group;
    const uint8_t bytes[3] = {4, 5, 6};
    BufferedMemoryReader memory;
    DataInputStream stream{&memory};
};

// The first read makes an interpreter and leaves it in the pool, so the count is 1. The second
// read takes it from there, and the number created stays at 1.
TEST_F(CoordinatorTest, ReadsThroughAPooledInterpreterAndHandsItBack)
{
    EXPECT_EQ(Read(kMime), S_OK);
    ASSERT_EQ(FakeInterpreter::Reads().size(), 1u);
    EXPECT_EQ(FakeInterpreter::Reads()[0], (std::vector<uint8_t>{4, 5, 6}));
    EXPECT_EQ(cache.GetPooledCount(kMime), 1u);
    // The first read consumed the stream, so the bytes are set again.
    memory.SetBuffer(bytes, sizeof bytes);
    EXPECT_EQ(Read(kMime), S_OK);
    // The pooled instance served the second read.
    EXPECT_EQ(registry.created, 1);
}

// An interpreter that is handed out is not shared: a second request before the first release makes
// another instance. Both then stay in the pool, which gives a count of 2.
TEST_F(CoordinatorTest, ConcurrentRequestsGetTheirOwnInstances)
{
    IInterpreter* first = nullptr;
    IInterpreter* second = nullptr;
    ASSERT_EQ(coordinator.GetInterpreter(kMime, &first), S_OK);
    ASSERT_EQ(coordinator.GetInterpreter(kMime, &second), S_OK);
    EXPECT_NE(first, second);
    // The cache initializes an interpreter before handing it out, and the release below
    // uninitializes it once.
    EXPECT_TRUE(static_cast<FakeInterpreter*>(first)->initialized);
    cache.ReleaseInterpreter(kMime, first);
    cache.ReleaseInterpreter(kMime, second);
    EXPECT_EQ(cache.GetPooledCount(kMime), 2u);
    // Looking at the instance after its release works only because the pool keeps it alive and
    // does not destroy it.
    EXPECT_EQ(static_cast<FakeInterpreter*>(second)->uninitializeCalls, 1);
}

TEST_F(CoordinatorTest, ReadFailuresBecomeTheReadCodeAndReturnTheInterpreter)
{
    // The first two cases fail although readResult is S_OK, so their failure comes from the lookup
    // and the type check, not from the interpreter's answer.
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
        // Set through a static accessor because the test never holds the instance that the
        // coordinator picks.
        FakeInterpreter::ReadResult() = c.readResult;
        // For an unknown MIME type the cache itself raises 0x80042EE1, as GetInterpreter shows in
        // other tests. ReadAsset turns that into its own read code, 0x80042EE2.
        EXPECT_TRUE(RaisesQVException([&] { Read(c.mimeType); }, MakeHResult(0x80042EE2u), kSource));
    }
    // The sound interpreter was taken from the cache before its type was found not to fit the
    // group, and it still has to go back.
    EXPECT_EQ(cache.GetPooledCount(u"application/x-sound"), 1u);
    EXPECT_EQ(cache.GetPooledCount(kMime), 1u);
    // A missing stream is a bad argument and has a code of its own, apart from the read failures
    // above.
    EXPECT_TRUE(RaisesQVException([&] { coordinator.ReadAsset(nullptr, kMime, u"", group.get(), nullptr); },
                                  MakeHResult(0x80042EE0u), kSource));
}

TEST_F(CoordinatorTest, UrlReadsFindTheirInterpreterByExtension)
{
    EXPECT_TRUE(RaisesQVException([&] { coordinator.ReadAssetFromUrl(nullptr, group.get(), nullptr); },
                                  MakeHResult(0x80042EE0u), kSource));
    // The cache matches extensions case-sensitively: TST is found and tst raises. Other tests read
    // clip.tst through this same row, so the coordinator has to change the case before it asks the
    // cache.
    EXPECT_EQ(cache.GetMimeTypeForExtension(u"TST"), kMime);
    EXPECT_TRUE(RaisesQVException([&] { cache.GetMimeTypeForExtension(u"tst"); }, E_FAIL,
                                  u"Core\\UCXLib\\UCXInterpreterCache"));
    // A path whose only dot comes first has no extension.
    const Url hidden(u"file:///.TST");
    EXPECT_TRUE(RaisesQVException([&] { coordinator.ReadAssetFromUrl(&hidden, group.get(), nullptr); },
                                  MakeHResult(0x80042EE2u), kSource));
}

// The read fails with the coordinator's code whichever way the asset came,
// and the cause stays the reader's: its message, or the source's reason.
TEST_F(CoordinatorTest, ReadFailuresKeepTheReadersCause)
{
    TempDirectory directory;
    directory.WriteFile("clip.tst", "\x07");
    const Url present(directory.FileUrl("clip.tst"));
    const Url missing(directory.FileUrl("gone.tst"));
    // readerSays is the message the fake is told to fail with, and cause is the text expected in
    // the final exception. For the missing file that text comes from opening the source.
    const struct {
        const char* name;
        std::function<void()> read;
        std::u16string readerSays;
        std::string cause;
    } cases[] = {
        {"embedded data the reader refuses", [&] { Read(kMime); }, u"the clip is damaged", "the clip is damaged"},
        {"a file the reader refuses", [&] { coordinator.ReadAssetFromUrl(&present, group.get(), nullptr); },
         u"the clip is damaged", "the clip is damaged"},
        {"a file that is not there", [&] { coordinator.ReadAssetFromUrl(&missing, group.get(), nullptr); }, u"",
         "no such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeInterpreter::ReadFailure() = c.readerSays;
        // Only the embedded case reads this buffer, but setting it each time keeps the cases
        // independent of their order.
        memory.SetBuffer(bytes, sizeof bytes);
        try {
            c.read();
            // Reached only if the read did not raise. It records a failure without throwing, so
            // the remaining cases still run.
            ADD_FAILURE() << "read";
        } catch (const CQVExceptionClass& error) {
            // Code and source come from the coordinator, while the message is passed on from
            // below. A caller can test for one code and still show the real reason.
            EXPECT_EQ(error.GetCode(), MakeHResult(0x80042EE2u));
            EXPECT_TRUE(error.GetFile().EqualsText(kSource));
            EXPECT_EQ(Utf16ToUtf8Lossy(error.GetMessage()), c.cause);
        }
    }
    // Every interpreter went back to the cache.
    EXPECT_EQ(cache.GetPooledCount(kMime), 1u);
}

TEST_F(CoordinatorTest, RegistriesWithoutEntriesChangeNothing)
{
    FakeInterpreterRegistry empty{{}};
    // The answer 1 is a success code other than S_OK: the call is accepted, but there was nothing
    // to register.
    EXPECT_EQ(coordinator.RegisterInterpreters(&empty), 1);
    // With the fixture's registry gone, the empty one cannot serve the MIME type, so the request
    // must raise in the cache.
    coordinator.UnregisterInterpreters(&registry);
    IInterpreter* none = nullptr;
    EXPECT_TRUE(RaisesQVException([&] { coordinator.GetInterpreter(kMime, &none); }, MakeHResult(0x80042EE1u),
                                  u"Core\\UCXLib\\UCXInterpreterCache"));
    // Puts the fixture's registry back, because the coordinator outlives this test.
    coordinator.RegisterInterpreters(&registry);
}
TEST_F(CoordinatorTest, UrlReadsHandTheInterpreterTheWholeUrl)
{
    TempDirectory directory;
    directory.WriteFile("clip.tst", "\x07\x08");
    LoopbackHttpServer server;
    server.Serve("/dir/clip.tst", LoopbackHttpServer::Body("\x09"));
    const WideString fileUrl = directory.FileUrl("clip.tst");
    const WideString httpUrl(server.UrlFor("/dir/clip.tst").c_str());
    // The same extension is reached through two schemes. One pooled interpreter serves both reads,
    // which is why the count at the end is 1.
    for (const WideString& text : {fileUrl, httpUrl}) {
        const Url url(text);
        EXPECT_EQ(coordinator.ReadAssetFromUrl(&url, group.get(), nullptr), S_OK);
    }
    // Not the path alone: a media interpreter opens the source itself.
    EXPECT_EQ(FakeInterpreter::SourceUrls(), (std::vector<std::u16string>{std::u16string(fileUrl.View()),
                                                                           std::u16string(httpUrl.View())}));
    // Reads are recorded in order: 7 and 8 from the file, then 9 from the server. The coordinator
    // supplies the content as well as the URL.
    EXPECT_EQ(FakeInterpreter::Reads(), (std::vector<std::vector<uint8_t>>{{7, 8}, {9}}));
    EXPECT_EQ(cache.GetPooledCount(kMime), 1u);
}

TEST_F(CoordinatorTest, UrlWritesReplaceTheFileOnlyWhenTheWholeWriteSucceeded)
{
    TempDirectory directory;
    const auto path = directory.WriteFile("out.tst", "old");
    // The fragment is part of the URL but not of the file name: the write has to land in out.tst.
    const Url target(WideString(directory.FileUrl("out.tst").GetText()) + WideString(u"#part"));
    FakeInterpreter::Writable() = true;
    FakeInterpreter::WriteBytes() = {'n', 'e', 'w', '!'};
    // The fake supplies four bytes and then reports failure. The old content must survive that, so
    // the bytes may not replace the file before the interpreter's result is known.
    FakeInterpreter::WriteResult() = E_FAIL;
    EXPECT_TRUE(RaisesQVException([&] { coordinator.WriteAssetToUrl(&target, group.get(), nullptr); },
                                  MakeHResult(0x80042EE3u), kSource));
    EXPECT_EQ(TempDirectory::ReadFile(path), "old") << "a failed write keeps the file";

    FakeInterpreter::WriteResult() = S_OK;
    EXPECT_EQ(coordinator.WriteAssetToUrl(&target, group.get(), nullptr), S_OK);
    EXPECT_EQ(TempDirectory::ReadFile(path), "new!");
    // One instance served both the failed and the successful write, and each time it came back.
    EXPECT_EQ(cache.GetPooledCount(kMime), 1u);

    // A file that did not exist is made.
    const Url fresh(directory.FileUrl("fresh.tst"));
    EXPECT_EQ(coordinator.WriteAssetToUrl(&fresh, group.get(), nullptr), S_OK);
    EXPECT_EQ(TempDirectory::ReadFile(directory.FilePath("fresh.tst")), "new!");

    // An interpreter that cannot write leaves the file alone.
    FakeInterpreter::Writable() = false;
    // An interpreter unable to write gives the same code as a write that failed halfway, so
    // callers see one write failure.
    EXPECT_TRUE(RaisesQVException([&] { coordinator.WriteAssetToUrl(&target, group.get(), nullptr); },
                                  MakeHResult(0x80042EE3u), kSource));
    EXPECT_EQ(TempDirectory::ReadFile(path), "new!");
}

TEST_F(CoordinatorTest, TheComponentFactoryWritesByUrlAndReportsFailuresAsItsOwnCode)
{
    TempDirectory directory;
    FakeInterpreter::Writable() = true;
    FakeInterpreter::WriteBytes() = {1, 2, 3};
    CComponentFactory& factory = CComponentFactory::Instance();
    // The upper-case extension works as well as the lower-case ones used elsewhere.
    EXPECT_EQ(factory.WriteToUrl(0, 0, directory.FileUrl("group.TST"), group.get()), S_OK);
    EXPECT_EQ(TempDirectory::ReadFile(directory.FilePath("group.TST")), "\x01\x02\x03");

    LoopbackHttpServer server;
    // Each URL fails for one reason only. The first and the last two have an extension that an
    // interpreter serves, so what stops them is the missing scheme, the missing folder or the http
    // scheme.
    const struct {
        const char* name;
        WideString url;
    } failures[] = {
        {"no scheme", WideString(directory.FilePath("plain.tst").c_str())},
        {"no interpreter for the extension", directory.FileUrl("group.xyz")},
        {"a folder that does not exist", directory.FileUrl("none/group.tst")},
        {"http takes no writes", WideString(server.UrlFor("/group.tst").c_str())},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        // These failures are returned, not raised, so the factory has to catch what the
        // coordinator throws.
        EXPECT_EQ(factory.WriteToUrl(0, 0, failure.url, group.get()), kComponentFailure);
    }
    // The http write is refused before anything is sent, so the server has seen no request.
    EXPECT_TRUE(server.GetRequests().empty());
    // A null asset is raised as an exception, unlike the failures above, though with the same
    // code.
    EXPECT_TRUE(RaisesQVException([&] { factory.WriteToUrl(0, 0, directory.FileUrl("x.tst"), nullptr); },
                                  kComponentFailure, u"Core\\Component\\ComponentFactory"));
}

TEST_F(CoordinatorTest, AComponentMadeFromAUrlIsReadByTheExtensionsInterpreter)
{
    TempDirectory directory;
    directory.WriteFile("made.tst", "\x05");
    CAsset* made = nullptr;
    // Makes a component of the requested type and then fills it from the file. The caller owns the
    // result.
    EXPECT_EQ(CComponentFactory::Instance().CreateFromUrl(1, 1, kTypeGroup, directory.FileUrl("made.tst"), &made),
              S_OK);
    const std::unique_ptr<CAsset> component(made);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->GetTypeCode(), kTypeGroup);
    EXPECT_EQ(FakeInterpreter::Reads(), (std::vector<std::vector<uint8_t>>{{5}}));
}

// Five interpreters of one MIME type are taken at once, so none can be a reuse of another. Four go
// back to the pool and one stays out while the registry is unregistered. The destroyed counter
// then goes from 4 at that moment to 5 when the last one returns.
TEST_F(CoordinatorTest, UnregisteringARegistryDestroysEveryInstanceItMade)
{
    FakeInterpreterRegistry other{{{u"application/x-other", u"", kTypeGroup}}};
    coordinator.RegisterInterpreters(&other);
    IInterpreter* taken[4] = {};
    for (IInterpreter*& interpreter : taken)
        coordinator.GetInterpreter(kMime, &interpreter);
    IInterpreter* stillOut = nullptr;
    coordinator.GetInterpreter(kMime, &stillOut);
    IInterpreter* otherOne = nullptr;
    coordinator.GetInterpreter(u"application/x-other", &otherOne);
    for (IInterpreter* interpreter : taken)
        cache.ReleaseInterpreter(kMime, interpreter);
    cache.ReleaseInterpreter(u"application/x-other", otherOne);
    ASSERT_EQ(cache.GetPooledCount(kMime), 4u);

    // Unregistering empties the pool of this registry's instances at once and stops new requests
    // for its MIME type.
    coordinator.UnregisterInterpreters(&registry);
    EXPECT_EQ(cache.GetPooledCount(kMime), 0u);
    EXPECT_EQ(registry.destroyed, 4);
    IInterpreter* none = nullptr;
    EXPECT_TRUE(RaisesQVException([&] { coordinator.GetInterpreter(kMime, &none); }, MakeHResult(0x80042EE1u),
                                  u"Core\\UCXLib\\UCXInterpreterCache"));
    // The one still out when its registry went is destroyed when it comes back.
    cache.ReleaseInterpreter(kMime, stillOut);
    EXPECT_EQ(registry.destroyed, 5);
    EXPECT_EQ(cache.GetPooledCount(kMime), 0u);
    // Another registry's instances stay pooled.
    EXPECT_EQ(cache.GetPooledCount(u"application/x-other"), 1u);
    EXPECT_EQ(other.destroyed, 0);

    // The second registry is a local object and the pool still holds an instance it made, so it
    // has to be unregistered before it goes out of scope.
    coordinator.UnregisterInterpreters(&other);
    EXPECT_EQ(other.destroyed, 1);
    // Restores the registration that the fixture set up.
    coordinator.RegisterInterpreters(&registry);
}
} // namespace
