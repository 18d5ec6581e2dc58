/*
 * Loads presentations from memory, files, a loopback HTTP server and a gated stream, and follows
 * each load through what the host records. In the progress reports state 2 is work under way, 3 a
 * finished load and 4 a failed one, while a notice of type 3 carries the id of the presentation
 * that became active. A synchronous load is over when the call returns, so its records are read
 * directly; an asynchronous one runs on the control thread and has to be waited for. The last two
 * tests take the player down while a load is still under way.
 */
#include "Common/Code/Utf8.h"
#include "Core/Controller/ControlLoop.h"
#include "Core/Player/Player.h"
#include "Core/Player/PlayerLoadSink.h"
#include "Core/Player/PlayerRegistry.h"
#include "Core/Presentation/Presentation.h"
#include "Core/Presentation/PresentationManager.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "tests/support/ChunkStreams.h"
#include "tests/support/ExportedPresentation.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/PlayerTestSupport.h"
#include "tests/support/PresentationFileBuilder.h"
#include "tests/support/RecordingPlayerHost.h"
#include "tests/support/RecordingRenderContext.h"
#include "tests/support/ScriptedStreams.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {
using Progress = RecordingPlayerHost::Progress;
constexpr uint16_t kFillerTag = 9009;

// The root scene alone, with a header that announces `total` records and
// at least that many records (two-byte fillers the reader skips but counts).
std::vector<uint8_t> SceneWithRecordTotal(uint32_t total)
{
    namespace f = fixture;
    // The same id names the scene object, the owner of the time context and the object state in
    // it, so the three places have to agree.
    const Guid root(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
    const Guid context(100, 0, 0, 0);
    PresentationFileBuilder file(PresentationFileBuilder::Ids::Inline);
    // Zero asks for a header without a total, and then no fillers are written either.
    if (total)
        file.HeaderWithTotal(total);
    else
        file.Header();
    file.Begin(f::kDocument, 3).U16(f::kFormatMarker, u'1');
    for (uint32_t i = 0; i < total; ++i)
        file.Record(kFillerTag, {0, 0});
    file.Begin(f::kComponentSection, 1).Begin(f::kComponentTree, 1).Begin(f::kList, 1);
    file.Begin(f::kObject, 0).Long(f::kTypeCode, static_cast<int32_t>(kTypeScene)).Id(f::kObjectId, root).End();
    // Each Begin needs its End. These close the list, the tree and the section, the object having
    // been closed on its own line; the last End further down closes the document.
    file.End().End().End();
    file.Begin(f::kTimeContextList, 1).Begin(f::kTimeContext, 2).Id(f::kObjectId, context);
    file.Id(f::kTimeOwnerId, root).Long(f::kStartTime, 0).Long(f::kEndTime, 100000);
    file.Begin(f::kList, 1).ObjectState(root, root, kTypeScene).End();
    file.Begin(f::kLinkList, 0).End();
    file.End().End();
    file.Begin(f::kLibrary, 0).End();
    file.End();
    return file.Bytes();
}

std::string ExportedFile()
{
    const std::vector<uint8_t> bytes = ExportedPresentationBytes();
    // Built from the range and not from a C string, so that zero bytes in the file are kept.
    return std::string(bytes.begin(), bytes.end());
}

PlayerOptions DrawingNowhere()
{
    PlayerOptions options;
    options.renderContextFactory = [](int32_t) { return std::make_unique<RecordingRenderContext>(); };
    return options;
}

// A created player drawing into a render context that keeps nothing.
class LoadingRig : public CreatedPlayer {
public:
    LoadingRig() : CreatedPlayer(DrawingNowhere()) { created = Create(); }

    int32_t PresentationCount()
    {
        CPresentationManager* manager = nullptr;
        player->GetPresentationManager(&manager);
        return manager->GetPresentationCount();
    }
    // Walks back from the newest notice to the latest of type 3, which alone decides. An id that
    // was active earlier but has been replaced answers false, and so does a history without such a
    // notice.
    bool ActivatedAsLast(int32_t id) const
    {
        const auto notices = host.Notices();
        for (auto it = notices.rbegin(); it != notices.rend(); ++it) {
            if (it->first == 3)
                return it->second == id;
        }
        return false;
    }
    // Looks at the whole history, unlike ActivatedAsLast, so zero means that the presentation was
    // not activated at any time so far.
    int32_t CountActivations(int32_t id) const
    {
        int32_t count = 0;
        for (const auto& [type, value] : host.Notices())
            count += type == 3 && value == id;
        return count;
    }
    int32_t CountProgress(int32_t state) const
    {
        int32_t count = 0;
        for (const Progress& report : host.ProgressReports())
            count += report.state == state;
        return count;
    }

    bool created = false;
};

TEST(ThreadedPlayerLoadingTest, ProgressKeepsHeadRoomForTheReadyPhase)
{
    struct Case {
        const char* what;
        uint32_t readerTotal;
        std::vector<Progress> expected;
    };
    // Each report is the state, the amount done and the total. A total given by the file grows by
    // two fifths, so 1000 becomes 1400 and 50 becomes 70. Reading reports at every hundred records
    // up to 900, then two reports add a fifth of the total each: 900 + 280 is 1180, and 1180 + 280
    // is held at 1400. Fifty records give no reading report, so the steps start from zero with 14
    // and 28. State 3 then shows the full total.
    const Case cases[] = {
        {"a thousand records",
         1000,
         {{2, 100, 1400},
          {2, 200, 1400},
          {2, 300, 1400},
          {2, 400, 1400},
          {2, 500, 1400},
          {2, 600, 1400},
          {2, 700, 1400},
          {2, 800, 1400},
          {2, 900, 1400},
          {2, 1180, 1400},
          {2, 1400, 1400},
          {3, 1400, 1400}}},
        {"fewer records than one report", 50, {{2, 14, 70}, {2, 28, 70}, {3, 70, 70}}},
        // Files this system writes give no total: the default of 100 stays.
        {"no total in the file", 0, {{2, 20, 100}, {2, 40, 100}, {3, 100, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadingRig rig;
        ASSERT_TRUE(rig.created);
        MemoryInput input(SceneWithRecordTotal(c.readerTotal));
        const int32_t id = rig.player->LoadStream(&input.stream, u"memory:show.qx", IPlayer::kLoadSynchronous);
        ASSERT_NE(id, 0);
        EXPECT_EQ(rig.host.ProgressReports(), c.expected);
        EXPECT_EQ(rig.host.CountProgressTexts(), 0);
        EXPECT_TRUE(rig.ActivatedAsLast(id));
        EXPECT_TRUE(rig.host.FatalErrors().empty());
    }
}

// Reading and conversion have succeeded whenever the reader calls the ready
// step, so only a sink driven by hand shows what a failure there does.
TEST(ThreadedPlayerLoadingTest, AFailureInTheReadyStepIsFatal)
{
    struct Case {
        const char* what;
        bool knownPresentation;
        HRESULT readyResult;
        // The code the host is told, which is not the one the step was given: 0x80004005 goes in
        // and 0x800438BB comes out.
        HRESULT expected;
    };
    const Case cases[] = {
        {"a failure code", true, MakeHResult(0x80004005), MakeHResult(0x800438BB)},
        {"a presentation the manager does not hold", false, S_OK, MakeHResult(0x800438A4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadingRig rig;
        ASSERT_TRUE(rig.created);
        CPresentationManager* manager = nullptr;
        rig.player->GetPresentationManager(&manager);
        // The manager holds no presentation with id 0, so the second case fails although its
        // result is S_OK.
        const int32_t id = c.knownPresentation ? manager->CreatePresentation() : 0;
        PlayerLoadSink sink(*AsPlayer(rig.player), id, nullptr, WideString(u"file:///show.qx"));
        // A good start is told first, so that the error can come from the ready step alone.
        sink.OnStarted(S_OK);
        sink.OnReady(c.readyResult);
        const auto errors = rig.host.FatalErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, c.expected);
        EXPECT_EQ(rig.player->GetState(), IPlayer::kStateFailed);
        EXPECT_EQ(rig.CountProgress(3), 0);
    }
}

TEST(ThreadedPlayerLoadingTest, ALocalFileLoadsOnTheControlThreadAndBecomesActive)
{
    TempDirectory directory;
    directory.WriteFile("show.qx", ExportedFile());
    LoadingRig rig;
    ASSERT_TRUE(rig.created);
    // The base names a file that is never written; it serves to turn the bare name below into a
    // URL in the same directory.
    rig.player->SetBaseUrl(directory.FileUrl("index.html").GetText());
    const int32_t id = rig.player->Load(u"show.qx", 0);
    ASSERT_NE(id, 0);
    ASSERT_TRUE(WaitUntil([&] { return rig.ActivatedAsLast(id); }));
    // Read without a further wait, so the test relies on the finishing report having been made
    // before the activation notice.
    const auto reports = rig.host.ProgressReports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().state, 3);
    EXPECT_EQ(reports.back().done, reports.back().total);
    EXPECT_EQ(AsPlayer(rig.player)->GetActivePresentation()->GetId(), id);
    EXPECT_TRUE(rig.host.FatalErrors().empty());
}

TEST(ThreadedPlayerLoadingTest, AFailedReadIsReportedAsProgressNotAsAFatalError)
{
    TempDirectory directory;
    // The cause expected below quotes the first six of these 64 bytes.
    directory.WriteFile("broken.qx", std::string(64, '\x7f'));
    LoadingRig rig;
    ASSERT_TRUE(rig.created);
    for (int32_t flags : {0, IPlayer::kLoadSynchronous}) {
        SCOPED_TRACE(flags);
        // Both loads go through the same player, so the second has to wait for a failure beyond
        // the one already counted.
        const int32_t failedBefore = rig.CountProgress(4);
        const int32_t id = rig.player->Load(directory.FileUrl("broken.qx").GetText(), flags);
        EXPECT_NE(id, 0) << "the presentation was made; only its read failed";
        ASSERT_TRUE(WaitUntil([&] { return rig.CountProgress(4) > failedBefore; }));
        const Progress failed = rig.host.ProgressReports().back();
        EXPECT_EQ(failed.state, 4);
        EXPECT_LT(failed.done, 0) << "the failure code";
        // A report of state 4 carries the failure code both as the amount done and as the total,
        // so neither may be taken for a count of records.
        EXPECT_EQ(failed.done, failed.total);
        EXPECT_FALSE(rig.ActivatedAsLast(id));
        // The host hears why, with the URL, just before the report.
        const RecordingPlayerHost::LoadFailure why = rig.host.LoadFailures().back();
        EXPECT_EQ(why.code, failed.done);
        EXPECT_EQ(why.url, Utf16ToUtf8Lossy(directory.FileUrl("broken.qx").View()));
        EXPECT_EQ(why.cause, "not a presentation: it begins with \"\\x7F\\x7F\\x7F\\x7F\\x7F\\x7F\"");
        EXPECT_EQ(why.progressBefore, rig.host.ProgressReports().size() - 1);
    }
    EXPECT_EQ(rig.CountProgress(3), 0);
    EXPECT_TRUE(rig.host.FatalErrors().empty());
}

TEST(ThreadedPlayerLoadingTest, UrlsWithoutAStreamAnswerZeroAndMakeNothing)
{
    LoadingRig rig;
    ASSERT_TRUE(rig.created);
    // Six failing loads follow, each of the three URLs in both modes, and this number must not
    // move.
    const int32_t presentations = rig.PresentationCount();
    const struct {
        const char16_t* url;
        std::u16string cause;
    } cases[] = {{u"ftp://example.test/show.qx", u"no stream provider for the scheme \"ftp\""},
                 {u"show.qx", u"not a URL: it names no scheme"},
                 {u"file:///nonexistent/dir/show.qx", u"no such file or directory"}};
    // No base URL is set here, so the bare file name cannot be completed as it is in the local
    // file test.
    for (const auto& [url, cause] : cases) {
        EXPECT_EQ(rig.player->Load(url, 0), 0) << "for a URL that cannot be opened";
        // A load that answers 0 leaves the host without a report, so the cause is asked of the
        // player itself.
        EXPECT_EQ(rig.player->GetLoadFailure(), cause);
        EXPECT_EQ(rig.player->Load(url, IPlayer::kLoadSynchronous), 0);
    }
    EXPECT_TRUE(rig.host.LoadFailures().empty()) << "only a read that failed is told to the host";
    EXPECT_EQ(rig.PresentationCount(), presentations);
    EXPECT_TRUE(rig.host.ProgressReports().empty());
    EXPECT_TRUE(rig.host.FatalErrors().empty());
}

TEST(ThreadedPlayerLoadingTest, AnAsynchronousLoadWithoutAControlThreadAnswersZero)
{
    TempDirectory directory;
    directory.WriteFile("show.qx", ExportedFile());
    LoadingRig rig;
    ASSERT_TRUE(rig.created);
    EXPECT_TRUE(rig.player->StopClient());
    EXPECT_EQ(rig.player->Load(directory.FileUrl("show.qx").GetText(), 0), 0) << "nothing would ever load it";
    // A synchronous load reads on the calling thread, so it works without the control thread.
    EXPECT_NE(rig.player->Load(directory.FileUrl("show.qx").GetText(), IPlayer::kLoadSynchronous), 0);
}
// One load at a time: a load asked for while another still reads
// supersedes it, whether that one waits for the server's answer or for the
// rest of its body. The earlier one ends failed, saying so; the newer one
// gets its script world at once and becomes the active presentation.
TEST(ThreadedPlayerLoadingTest, ALaterLoadSupersedesOneStillReading)
{
    LoopbackHttpServer server;
    server.Serve("/stalled.qx", LoopbackHttpServer::Stalling(ExportedFile(), 256));
    server.Serve("/silent.qx", LoopbackHttpServer::Silent());
    server.Serve("/fast.qx", LoopbackHttpServer::Body(ExportedFile()));
    for (const char* slow : {"/stalled.qx", "/silent.qx"}) {
        SCOPED_TRACE(slow);
        LoadingRig rig;
        ASSERT_TRUE(rig.created);
        // The server and its list of requests last through both cases, so the wait below looks for
        // one request more than there were.
        const size_t asked = server.GetRequests().size();
        const int32_t first = rig.player->Load(WideString(server.UrlFor(slow).c_str()).GetText(), 0);
        ASSERT_NE(first, 0);
        // Superseded while its read waits for the server.
        ASSERT_TRUE(WaitUntil([&] { return server.GetRequests().size() > asked; }));
        const int32_t second = rig.player->Load(WideString(server.UrlFor("/fast.qx").c_str()).GetText(), 0);
        ASSERT_NE(second, 0);
        ASSERT_TRUE(WaitUntil([&] { return rig.CountProgress(3) == 1; }));
        // The finishing report may come before the control thread has dealt with everything that
        // follows from it. The synchronous redraw returns after what was queued before it, so the
        // checks below need no wait of their own.
        ASSERT_TRUE(rig.player->Redraw(true));
        EXPECT_TRUE(rig.ActivatedAsLast(second));
        EXPECT_EQ(rig.CountActivations(first), 0);
        CPresentationManager* manager = nullptr;
        rig.player->GetPresentationManager(&manager);
        EXPECT_TRUE(manager->FindPresentation(second)->IsReady());
        char16_t answer[16] = {};
        ASSERT_TRUE(rig.player->ExecuteScript(u"6 * 7", 16, answer));
        EXPECT_EQ(std::u16string(answer), u"42") << "its script world runs";
        // The superseded load is the one failure; the newer load must not add another.
        EXPECT_EQ(rig.CountProgress(4), 1);
        const auto failures = rig.host.LoadFailures();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures.front().url, server.UrlFor(slow));
        EXPECT_EQ(failures.front().cause, "superseded by a later load");
        EXPECT_TRUE(rig.host.FatalErrors().empty());
    }
}

// Starting a load never waits for the network: a server that never
// answers is waited for on the control thread, and the failure is told as
// a failed read is, the cause included.
TEST(ThreadedPlayerLoadingTest, AnAsynchronousLoadConnectsOnTheControlThread)
{
    LoopbackHttpServer server;
    LoopbackHttpServer::Reply held = LoopbackHttpServer::Body("", 404);
    // Held before its headers, so a Load that waited for the answer on the calling thread could
    // not return before the Release below.
    held.held = LoopbackHttpServer::Reply::Hold::BeforeHeaders;
    server.Serve("/gone.qx", held);
    LoadingRig rig;
    ASSERT_TRUE(rig.created);
    // Answered while the server still holds its reply back.
    ASSERT_NE(rig.player->Load(WideString(server.UrlFor("/gone.qx").c_str()).GetText(), 0), 0);
    EXPECT_TRUE(rig.host.LoadFailures().empty());
    server.Release();
    ASSERT_TRUE(WaitUntil([&] { return rig.CountProgress(4) == 1; }));
    const auto failures = rig.host.LoadFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures.front().cause, "the server answered with status 404");
    EXPECT_TRUE(rig.host.FatalErrors().empty());
}

TEST(ThreadedPlayerLoadingTest, DestroyingThePlayerAbortsALoadFromAStalledServer)
{
    LoopbackHttpServer server;
    server.Serve("/stalled.qx", LoopbackHttpServer::Stalling(ExportedFile(), 256));

    LoadingRig rig;
    ASSERT_TRUE(rig.created);
    ASSERT_NE(rig.player->Load(WideString(server.UrlFor("/stalled.qx").c_str()).GetText(), 0), 0);
    // Destroy has to break off a read that the server would not finish, and to come back with the
    // control thread ended, since the checks below do not wait.
    rig.Destroy();
    EXPECT_TRUE(rig.host.FatalErrors().empty()) << "the stop timed out";
    EXPECT_EQ(ControlLoop::LiveCount(), 0);
    EXPECT_EQ(rig.CountProgress(4), 1) << "the aborted load fails like any other";
    EXPECT_EQ(rig.CountProgress(3), 0);
}

// Hands out its bytes only once opened: until then a read waits, as a
// stream from a source that never answers would.
class GatedStream : public TrickleStream {
public:
    using TrickleStream::TrickleStream;

    int32_t Read(void* buffer, int32_t count) override
    {
        std::unique_lock hold(lock_);
        // Set under the lock and before the wait, which gives the lock up, so WaitUntilReading can
        // return while this read is still held.
        reading_ = true;
        changed_.notify_all();
        // Bounded, so a broken test fails instead of hanging the thread.
        changed_.wait_for(hold, std::chrono::seconds(60), [this] { return open_; });
        return TrickleStream::Read(buffer, count);
    }
    bool WaitUntilReading()
    {
        std::unique_lock hold(lock_);
        return changed_.wait_for(hold, std::chrono::seconds(60), [this] { return reading_; });
    }
    void Open()
    {
        std::lock_guard hold(lock_);
        // Never set back, so later reads pass without waiting.
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool reading_ = false;
    bool open_ = false;
};

TEST(ThreadedPlayerLoadingTest, APlayerLivesOnWithAControlThreadThatWouldNotStop)
{
    // The control thread still reads from the stream after the player has been told to go, so both
    // objects have to outlive that thread. The wait for the last live loop near the end sees to
    // it.
    GatedStream stream(ExportedFile());
    InputStream input(&stream);
    const auto sharedHost = std::make_shared<RecordingPlayerHost>();
    RecordingPlayerHost& host = *sharedHost;
    PlayerOptions options = DrawingNowhere();
    // Far shorter than the 60 seconds a read can be held, so Destroy gives up on the thread while
    // the read is still stuck.
    options.controllerTiming.stopWaitMs = 50;
    IPlayer* player = CreatePlayer(std::move(options));
    ASSERT_TRUE(player->OnCreate(nullptr, sharedHost));
    // Saved now, because the player may be freed at any time once the stream opens, and the
    // registry can then be asked by id alone.
    const int32_t playerId = player->GetPlayerId();
    ASSERT_NE(player->LoadStream(&input, u"memory://show.qx", 0), 0);
    ASSERT_TRUE(stream.WaitUntilReading());

    player->Destroy();
    const auto errors = host.FatalErrors();
    ASSERT_EQ(errors.size(), 1u);
    // The host is told that the control thread did not stop in time. This is the last thing it
    // hears from the player.
    EXPECT_EQ(errors[0].code, MakeHResult(0x8004290D));
    DestroyPlayer(player);
    EXPECT_TRUE(PlayerRegistry::Instance().HasEntry(playerId)) << "freed under its control thread";

    // The load goes on into the player's presentation manager, then the
    // thread ends and takes the player with it, telling the host nothing.
    const size_t progressBefore = host.ProgressReports().size();
    // Both counts are taken while the control thread is still held in its read, so anything it
    // told the host afterwards would show.
    const size_t noticesBefore = host.Notices().size();
    stream.Open();
    // The player goes with its control thread, so the registry can be checked once no loop is
    // alive.
    ASSERT_TRUE(ControlLoop::WaitUntilNoneLive(60000));
    EXPECT_FALSE(PlayerRegistry::Instance().HasEntry(playerId));
    EXPECT_EQ(host.ProgressReports().size(), progressBefore);
    EXPECT_EQ(host.Notices().size(), noticesBefore);
}
} // namespace
