#include "Core/Component/MediaStream.h"

#include "Core/Component/DownloadRateMeter.h"
#include "Core/Component/MediaDownload.h"
#include "Core/Utility/DecodedByteAccount.h"
#include "IO/Seekable.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ScopedCapturingLog.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Far beyond any healthy run; it only turns a hang into a failure.
constexpr auto kHangGuard = 60s;

// MPEG-1 layer III at 128 kbit/s: the stream needs 16384 bytes a second.
const std::string kHeader128 = "\xFF\xFB\x90\x64";

// Bytes that hold no 0xFF, so no frame header either.
std::string Plain(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

// Plain bytes with a 128 kbit/s frame header at the offset.
std::string MpegAt(size_t size, size_t offset = 0)
{
    std::string bytes = Plain(size);
    bytes.replace(offset, kHeader128.size(), kHeader128);
    return bytes;
}

// Served in pieces of 8000 bytes every 20 ms: about 400000 bytes a second,
// far faster than the media and far slower than the loopback.
LoopbackHttpServer::Reply Slow(std::string body)
{
    LoopbackHttpServer::Reply reply = LoopbackHttpServer::Body(std::move(body));
    reply.pieceSize = 8000;
    reply.pauseBetweenPieces = 20ms;
    return reply;
}

// Rate clocks for a download, read on its thread only. On the frozen one no
// rate window ever closes, so the download never outpaces the media.
FrameTimer::Clock FrozenClock()
{
    return [] { return int64_t{0}; };
}

// Moves just past a rate window at every reading: each read of 8000 bytes
// counts as about 80000 bytes a second, however fast the loopback or slow
// the machine.
FrameTimer::Clock WindowPerReadingClock()
{
    auto now = std::make_shared<std::atomic<int64_t>>(0);
    return [now] { return *now += DownloadRateMeter::kWindowMs + 1; };
}

// Records every notice, and whether the stream was complete when it came.
class RecordingMediaStream : public MediaStream {
public:
    struct Notice {
        std::string name;
        bool complete;
    };

    explicit RecordingMediaStream(const MediaStreamLimits& limits = {}) : MediaStream(limits) {}
    ~RecordingMediaStream() override { Close(); }

    std::vector<Notice> Notices() const
    {
        std::lock_guard hold(noticesLock_);
        return notices_;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Notice& notice : Notices())
            names.push_back(notice.name);
        return names;
    }

protected:
    void OnBuffered() override { MediaStream::OnBuffered(); Record("buffered"); }
    void ClearReady() override { MediaStream::ClearReady(); Record("clear"); }
    void OnComplete() override { MediaStream::OnComplete(); Record("complete"); }
    void OnError() override { MediaStream::OnError(); Record("error"); }
    void OnConnect() override { MediaStream::OnConnect(); Record("connect"); }

private:
    void Record(const char* name)
    {
        const bool complete = IsComplete();
        std::lock_guard hold(noticesLock_);
        notices_.push_back({name, complete});
    }

    mutable std::mutex noticesLock_;
    std::vector<Notice> notices_;
};

// Reads in requests of `piece` bytes until the stream answers 0.
std::string ReadToEnd(MediaStream& stream, int32_t piece = MediaStream::kMaxReadCount)
{
    std::string all;
    std::vector<char> buffer(static_cast<size_t>(piece));
    for (int32_t read; (read = stream.Read(buffer.data(), piece)) > 0;)
        all.append(buffer.data(), static_cast<size_t>(read));
    return all;
}

// Compares without printing the bytes: the size and the first difference.
::testing::AssertionResult SameBytes(const std::string& got, const std::string& expected)
{
    const auto differ = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    if (got.size() == expected.size() && differ.first == got.end())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got.size() << " bytes where " << expected.size()
                                         << " were expected, first difference at " << (differ.first - got.begin());
}

bool Logged(const ScopedCapturingLog& log, const std::string& part)
{
    for (const auto& entry : log.Entries())
        if (entry.text.find(part) != std::string::npos && entry.source == "Core\\Component\\MediaStream")
            return true;
    return false;
}

size_t Count(const std::vector<std::string>& names, const std::string& name)
{
    return static_cast<size_t>(std::count(names.begin(), names.end(), name));
}

class ThreadedMediaStreamTest : public ::testing::Test {
protected:
    WideString UrlFor(const std::string& path) const { return WideString(server_.UrlFor(path).c_str()); }

    LoopbackHttpServer server_;
};

TEST_F(ThreadedMediaStreamTest, AFastDownloadIsReadWholeAndReportsConnectThenComplete)
{
    const std::string body = MpegAt(250000);
    server_.Serve("/song.mp3", LoopbackHttpServer::Body(body));
    RecordingMediaStream stream;
    stream.Open(UrlFor("/song.mp3"));
    EXPECT_TRUE(stream.IsOpen());
    EXPECT_TRUE(SameBytes(ReadToEnd(stream), body));
    EXPECT_TRUE(stream.IsComplete());
    EXPECT_TRUE(stream.IsReady());
    EXPECT_TRUE(stream.IsConnected());
    EXPECT_FALSE(stream.HasError());
    const auto names = stream.Names();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "connect");
    EXPECT_EQ(Count(names, "complete"), 1u);
    EXPECT_EQ(Count(names, "connect"), 1u);
    EXPECT_EQ(Count(names, "error"), 0u);
    // Readiness comes once per buffering: never twice without a clear between.
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_FALSE(names[i] == "buffered" && names[i - 1] == "buffered") << i;
}

TEST_F(ThreadedMediaStreamTest, ADownloadFasterThanTheMediaIsReadyBeforeItCompletes)
{
    server_.Serve("/song.mp3", Slow(MpegAt(200000)));
    RecordingMediaStream stream;
    stream.Open(UrlFor("/song.mp3"));
    ASSERT_TRUE(WaitUntil([&] { return stream.IsComplete(); }));
    const auto notices = stream.Notices();
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices[0].name, "connect");
    EXPECT_TRUE(notices.size() >= 3 && notices[1].name == "buffered" && !notices[1].complete);
}

TEST_F(ThreadedMediaStreamTest, AHeaderSplitBetweenTwoReadsIsStillFound)
{
    // The network reads are 8000 bytes: the header straddles the first two.
    server_.Serve("/song.mp3", Slow(MpegAt(200000, 7998)));
    RecordingMediaStream stream;
    stream.Open(UrlFor("/song.mp3"));
    ASSERT_TRUE(WaitUntil([&] { return stream.IsComplete(); }));
    const auto notices = stream.Notices();
    ASSERT_GE(notices.size(), 2u);
    EXPECT_EQ(notices[1].name, "buffered");
    EXPECT_FALSE(notices[1].complete);
}

TEST_F(ThreadedMediaStreamTest, WithoutAHeaderOrWithTooFewBytesTheStreamIsReadyOnlyAtCompletion)
{
    struct Case {
        const char* what;
        std::string body;
    } cases[] = {
        {"no frame header", Plain(200000)},
        {"fewer than 20000 bytes", MpegAt(15000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server_.Serve("/song.mp3", Slow(c.body));
        RecordingMediaStream stream;
        stream.Open(UrlFor("/song.mp3"));
        ASSERT_TRUE(WaitUntil([&] { return stream.IsComplete(); }));
        EXPECT_TRUE(stream.IsReady());
        const auto notices = stream.Notices();
        const std::vector<std::string> expected{"connect", "buffered", "complete"};
        EXPECT_EQ(stream.Names(), expected);
        ASSERT_EQ(notices.size(), 3u);
        EXPECT_TRUE(notices[1].complete);
        EXPECT_TRUE(SameBytes(ReadToEnd(stream), c.body));
    }
}

TEST_F(ThreadedMediaStreamTest, AnEmptyBodyCompletesWithNothingToReadOrSeek)
{
    server_.Serve("/empty.mp3", LoopbackHttpServer::Body(""));
    RecordingMediaStream stream;
    stream.Open(UrlFor("/empty.mp3"));
    char buffer[100];
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), 0);
    ASSERT_TRUE(WaitUntil([&] { return stream.IsComplete(); }));
    EXPECT_TRUE(stream.IsReady());
    EXPECT_FALSE(stream.HasError());
    // There is no last byte to seek to.
    EXPECT_EQ(stream.Seek(kSeekFromEnd, 0), -1);
    EXPECT_EQ(stream.Tell(), 0);
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), 0);
}

TEST_F(ThreadedMediaStreamTest, AReaderNeverGetsBytesThatHaveNotArrived)
{
    const std::string body = MpegAt(400000);
    LoopbackHttpServer::Reply reply = LoopbackHttpServer::Body(body);
    reply.pieceSize = 8000;
    reply.pauseBetweenPieces = 10ms;
    server_.Serve("/song.mp3", reply);
    RecordingMediaStream stream;
    stream.Open(UrlFor("/song.mp3"));
    // Read from the start, while the download is still far behind.
    std::string got;
    std::vector<char> buffer(MediaStream::kMaxReadCount);
    for (int32_t read; (read = stream.Read(buffer.data(), MediaStream::kMaxReadCount)) > 0;) {
        ASSERT_LE(got.size() + static_cast<size_t>(read), body.size());
        ASSERT_TRUE(SameBytes(std::string(buffer.data(), static_cast<size_t>(read)),
                              body.substr(got.size(), static_cast<size_t>(read))))
            << "at " << got.size();
        got.append(buffer.data(), static_cast<size_t>(read));
    }
    EXPECT_EQ(got.size(), body.size());
    EXPECT_FALSE(stream.HasError());
}

TEST_F(ThreadedMediaStreamTest, ACutBodyIsAnErrorAfterConnectingAndWhatArrivedStaysReadable)
{
    // 30000 of the announced 100000 bytes, then nothing until the server
    // goes: the cut. The download reads 8000 bytes at a time, so three reads
    // arrive before the cut and the fourth only with it. Whether the stream
    // was ready by then is the rate clock's to say, not the machine's.
    const std::string body = MpegAt(100000);
    constexpr size_t kSentBeforeCut = 30000;
    constexpr int32_t kArrivedBeforeCut = 3 * MediaDownload::kReadSize;
    struct Case {
        const char* what;
        FrameTimer::Clock rateClock;
        bool readyBeforeCut;
        std::vector<std::string> names;
    } cases[] = {
        {"cut before the download outpaced the media", FrozenClock(), false, {"connect", "error"}},
        // The reader takes what lies above the buffering mark and waits again.
        {"cut after the stream was ready", WindowPerReadingClock(), true, {"connect", "buffered", "clear", "error"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto server = std::make_unique<LoopbackHttpServer>();
        server->Serve("/song.mp3", LoopbackHttpServer::Stalling(body, kSentBeforeCut));
        MediaStreamLimits limits;
        limits.rateClock = c.rateClock;
        RecordingMediaStream stream(limits);
        stream.Open(WideString(server->UrlFor("/song.mp3").c_str()));
        ASSERT_TRUE(WaitUntil([&] { return stream.Seek(kSeekFromStart, kArrivedBeforeCut - 1) == 0; }));
        ASSERT_EQ(stream.Seek(kSeekFromStart, 0), 0);
        EXPECT_EQ(stream.IsReady(), c.readyBeforeCut);

        // The reader waits, and is released by the failure.
        auto reader = std::async(std::launch::async, [&] { return ReadToEnd(stream); });
        if (c.readyBeforeCut) {
            ASSERT_TRUE(WaitUntil([&] { return !stream.IsReady(); }));
        }
        server.reset();
        ASSERT_EQ(reader.wait_for(kHangGuard), std::future_status::ready);
        EXPECT_TRUE(SameBytes(reader.get(), body.substr(0, kSentBeforeCut)));
        EXPECT_TRUE(stream.HasError());
        EXPECT_TRUE(stream.IsConnected());
        EXPECT_TRUE(stream.HasFailedAfterConnecting());
        EXPECT_FALSE(stream.IsComplete());
        EXPECT_EQ(stream.Names(), c.names);
    }
}

TEST_F(ThreadedMediaStreamTest, AFailureToConnectIsAnErrorThatIsLoggedAndReleasesTheReader)
{
    server_.Serve("/missing.mp3", LoopbackHttpServer::Body("gone", 404));
    server_.Serve("/broken.mp3", LoopbackHttpServer::Body("oops", 500));
    struct Case {
        const char* what;
        std::string url;
    } cases[] = {
        {"not found", server_.UrlFor("/missing.mp3")},
        {"server error", server_.UrlFor("/broken.mp3")},
        {"refused", "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::FindClosedPort()) + "/x.mp3"},
        {"no provider for the scheme", "gopher://127.0.0.1/x.mp3"},
        {"no such file", "file:///nonexistent/tuvik/x.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedCapturingLog log;
        RecordingMediaStream stream;
        stream.Open(WideString(c.url.c_str()));
        char buffer[100];
        EXPECT_EQ(stream.Read(buffer, sizeof buffer), 0);
        ASSERT_TRUE(WaitUntil([&] { return stream.HasError(); }));
        EXPECT_FALSE(stream.IsConnected());
        EXPECT_FALSE(stream.HasFailedAfterConnecting());
        EXPECT_FALSE(stream.IsReady());
        EXPECT_EQ(stream.Names(), std::vector<std::string>{"error"});
        EXPECT_TRUE(Logged(log, "COMPONENT: Media stream download of " + c.url + " failed: "));
    }
}

TEST_F(ThreadedMediaStreamTest, AFailureOnTheStreamingThreadIsCaughtLoggedAndReported)
{
    // More bytes than the stream may hold: the data handler raises on the
    // download thread.
    const std::string body = MpegAt(250000);
    server_.Serve("/song.mp3", LoopbackHttpServer::Body(body));
    ScopedCapturingLog log;
    MediaStreamLimits limits;
    limits.maxBytes = 100000;
    RecordingMediaStream stream(limits);
    stream.Open(UrlFor("/song.mp3"));
    EXPECT_TRUE(SameBytes(ReadToEnd(stream), body.substr(0, 96000)));
    EXPECT_TRUE(stream.HasFailedAfterConnecting());
    EXPECT_TRUE(Logged(log, "the media is larger than a stream may hold"));
}

TEST_F(ThreadedMediaStreamTest, CloseReleasesAWaitingReaderAndEndsAStalledDownload)
{
    // Two network reads of 8000 bytes, then nothing until the server stops:
    // too little for the stream ever to be ready.
    server_.Serve("/song.mp3", LoopbackHttpServer::Stalling(MpegAt(100000), 16000));
    ScopedCapturingLog log;
    RecordingMediaStream stream;
    stream.Open(UrlFor("/song.mp3"));
    ASSERT_TRUE(WaitUntil([&] { return stream.Seek(kSeekFromStart, 15999) == 0; }));
    ASSERT_EQ(stream.Seek(kSeekFromStart, 8000), 0);
    auto reader = std::async(std::launch::async, [&] {
        char buffer[1000];
        return stream.Read(buffer, sizeof buffer);
    });
    ASSERT_EQ(reader.wait_for(100ms), std::future_status::timeout) << "the reader did not wait";
    auto closing = std::async(std::launch::async, [&] { stream.Close(); });
    ASSERT_EQ(closing.wait_for(kHangGuard), std::future_status::ready);
    ASSERT_EQ(reader.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_EQ(reader.get(), 0);
    EXPECT_FALSE(stream.IsOpen());
    // Aborted, not abandoned; and a close is no failure of the media.
    EXPECT_FALSE(Logged(log, "did not stop"));
    EXPECT_FALSE(Logged(log, "failed"));
    EXPECT_EQ(Count(stream.Names(), "error"), 0u);
    char buffer[10];
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), 0);
}

TEST_F(ThreadedMediaStreamTest, ADownloadThatCannotBeAbortedIsLeftToEndAndCloseReturns)
{
    // The download's rate clock holds its thread until the gate opens, and
    // no abort reaches it.
    struct Gate {
        std::mutex lock;
        std::condition_variable opened;
        bool open = false;
    };
    const auto gate = std::make_shared<Gate>();
    const std::weak_ptr<Gate> held = gate;
    TempDirectory directory;
    directory.WriteFile("held.mp3", MpegAt(1000));
    ScopedCapturingLog log;
    auto stream = [&] {
        MediaStreamLimits limits;
        limits.closeWaitMs = 100;
        limits.rateClock = [gate] {
            std::unique_lock hold(gate->lock);
            gate->opened.wait(hold, [&] { return gate->open; });
            return int64_t{0};
        };
        return std::make_unique<RecordingMediaStream>(limits);
    }();
    stream->Open(directory.FileUrl("held.mp3"));
    auto closing = std::async(std::launch::async, [&] { stream.reset(); });
    ASSERT_EQ(closing.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_TRUE(Logged(log, "did not stop in 100 ms"));

    // The abandoned thread goes on, finds itself stopped and ends, dropping
    // its clock.
    {
        std::lock_guard hold(gate->lock);
        gate->open = true;
    }
    gate->opened.notify_all();
    EXPECT_TRUE(WaitUntil([&] { return held.use_count() == 1; }));
}

TEST_F(ThreadedMediaStreamTest, ReadsAskingForMoreThan9999BytesAreErrors)
{
    const std::string body = MpegAt(50000);
    server_.Serve("/song.mp3", LoopbackHttpServer::Body(body));
    RecordingMediaStream stream;
    stream.Open(UrlFor("/song.mp3"));
    ASSERT_TRUE(WaitUntil([&] { return stream.IsComplete(); }));
    std::vector<char> buffer(20000);
    EXPECT_EQ(stream.Read(buffer.data(), -1), 0);
    EXPECT_EQ(stream.Read(nullptr, 100), 0);
    EXPECT_FALSE(stream.HasError());
    EXPECT_EQ(stream.Read(buffer.data(), 9999), 9999);
    EXPECT_EQ(stream.Tell(), 9999);
    EXPECT_EQ(stream.Read(buffer.data(), 10000), 0);
    EXPECT_TRUE(stream.HasError());
    EXPECT_EQ(stream.Tell(), 9999);
}

struct SeekCase {
    const char* what;
    int32_t from;
    int32_t origin;
    int32_t offset;
    int32_t result;
    int32_t position;
};

// On a complete stream of 50000 bytes.
const SeekCase kCompleteSeeks[] = {
    {"to the start", 500, kSeekFromStart, 0, 0, 0},
    {"to the last byte", 0, kSeekFromStart, 49999, 0, 49999},
    {"to the end itself", 0, kSeekFromStart, 50000, -1, 0},
    {"before the start", 700, kSeekFromStart, -1, -1, 700},
    {"forward from the position", 100, kSeekFromCurrent, 900, 0, 1000},
    {"backward from the position", 1000, kSeekFromCurrent, -1000, 0, 0},
    {"behind the start from the position", 1000, kSeekFromCurrent, -1001, -1, 1000},
    {"past the end from the position", 1000, kSeekFromCurrent, 49000, -1, 1000},
    {"an offset that overflows 32 bits", 49999, kSeekFromCurrent, INT_MAX, -1, 49999},
    {"an offset that underflows 32 bits", 10, kSeekFromCurrent, INT_MIN, -1, 10},
    {"from the end, to the last byte", 0, kSeekFromEnd, 0, 0, 49999},
    {"from the end, the offset ignored", 0, kSeekFromEnd, -100, 0, 49999},
    {"an unknown origin goes to the last byte", 3, 7, 12, 0, 49999},
};

TEST_F(ThreadedMediaStreamTest, SeeksOnACompleteStreamStayInsideTheData)
{
    server_.Serve("/song.mp3", LoopbackHttpServer::Body(MpegAt(50000)));
    RecordingMediaStream stream;
    stream.Open(UrlFor("/song.mp3"));
    ASSERT_TRUE(WaitUntil([&] { return stream.IsComplete(); }));
    for (const SeekCase& c : kCompleteSeeks) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(stream.Seek(kSeekFromStart, c.from), 0);
        EXPECT_EQ(stream.Seek(c.origin, c.offset), c.result);
        EXPECT_EQ(stream.Tell(), c.position);
    }
    // What a seek lands on is what is read.
    ASSERT_EQ(stream.Seek(kSeekFromStart, 49990), 0);
    EXPECT_TRUE(SameBytes(ReadToEnd(stream), MpegAt(50000).substr(49990)));
}

// While 16000 bytes have arrived and the length is unknown.
const SeekCase kProgressiveSeeks[] = {
    {"within what arrived", 0, kSeekFromStart, 15999, 0, 15999},
    {"to what has not arrived", 10, kSeekFromStart, 16000, -1, 10},
    {"forward to what has not arrived", 15000, kSeekFromCurrent, 1000, -1, 15000},
    {"from the end", 20, kSeekFromEnd, 0, -1, 20},
    {"an unknown origin", 20, 0, 0, -1, 20},
};

TEST_F(ThreadedMediaStreamTest, SeeksWhileDownloadingReachOnlyWhatHasArrived)
{
    // Two network reads of 8000 bytes arrive, then the server stalls.
    server_.Serve("/song.mp3", LoopbackHttpServer::Stalling(MpegAt(100000), 16000));
    RecordingMediaStream stream;
    stream.Open(UrlFor("/song.mp3"));
    ASSERT_TRUE(WaitUntil([&] { return stream.Seek(kSeekFromStart, 15999) == 0; }));
    for (const SeekCase& c : kProgressiveSeeks) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(stream.Seek(kSeekFromStart, c.from), 0);
        EXPECT_EQ(stream.Seek(c.origin, c.offset), c.result);
        EXPECT_EQ(stream.Tell(), c.position);
    }
    EXPECT_FALSE(stream.IsComplete());
    stream.Close();
}

TEST_F(ThreadedMediaStreamTest, OpeningAgainForgetsTheFirstDownload)
{
    const std::string first = MpegAt(30000);
    const std::string second = Plain(12345);
    server_.Serve("/first.mp3", LoopbackHttpServer::Body(first));
    server_.Serve("/second.mp3", LoopbackHttpServer::Body(second));
    RecordingMediaStream stream;
    stream.Open(UrlFor("/first.mp3"));
    char buffer[100];
    ASSERT_EQ(stream.Read(buffer, sizeof buffer), 100);
    stream.Open(UrlFor("/second.mp3"));
    EXPECT_EQ(stream.Tell(), 0);
    EXPECT_TRUE(SameBytes(ReadToEnd(stream, 777), second));
    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_FALSE(stream.IsComplete());
    EXPECT_FALSE(stream.IsConnected());
    EXPECT_EQ(stream.Seek(kSeekFromStart, 0), -1);
}

} // namespace

// The download is paced by its reader: with nobody reading it stops a
// little past its limit ahead (and the stream is ready then, whatever the
// rate), and reading lets it go on to the end.
TEST_F(ThreadedMediaStreamTest, TheDownloadRunsNoFurtherAheadOfTheReaderThanItsLimit)
{
    LoopbackHttpServer::Reply reply = LoopbackHttpServer::Body(Plain(1000));
    reply.zeroFilledLength = 3000000;
    server_.Serve("/long.mp3", reply);
    MediaStreamLimits limits;
    limits.rateClock = FrozenClock();
    limits.maxAheadBytes = 200000;
    auto account = std::make_shared<DecodedByteAccount>();
    RecordingMediaStream stream(limits);
    stream.SetDecodedByteAccount(account);
    stream.Open(UrlFor("/long.mp3"));
    ASSERT_TRUE(WaitUntil([&] { return stream.IsReady() || stream.IsComplete(); }));
    EXPECT_FALSE(stream.IsComplete());
    EXPECT_LE(account->GetCharged(), static_cast<uint64_t>(limits.maxAheadBytes + 2 * MediaStream::kBlockSize));
    EXPECT_EQ(ReadToEnd(stream).size(), 3000000u);
    EXPECT_TRUE(stream.IsComplete());
}

// A download that brings nothing for the stall time (a body trickling in,
// or stopped) is given up once, with a notice and the error notice.
TEST_F(ThreadedMediaStreamTest, ADownloadThatBringsNothingForTheStallTimeFailsOnce)
{
    // Nothing of the body goes out, so no byte can arrive before the stall
    // is told, however the threads are scheduled.
    LoopbackHttpServer::Reply reply = LoopbackHttpServer::Body(Plain(100000));
    reply.stallAfter = 0;
    server_.Serve("/trickle.mp3", reply);
    auto now = std::make_shared<std::atomic<int64_t>>(0);
    MediaStreamLimits limits;
    limits.stallClock = [now] { return now->load(); };
    limits.stallMs = 30000;
    ScopedCapturingLog log;
    RecordingMediaStream stream(limits);
    stream.Open(UrlFor("/trickle.mp3"));
    ASSERT_TRUE(WaitUntil([&] { return stream.IsConnected(); }));
    EXPECT_FALSE(stream.FailIfStalled());
    *now += limits.stallMs;
    EXPECT_TRUE(stream.FailIfStalled());
    EXPECT_FALSE(stream.FailIfStalled()) << "told once";
    EXPECT_TRUE(stream.HasError());
    EXPECT_EQ(Count(stream.Names(), "error"), 1u);
    EXPECT_TRUE(Logged(log, "stalled"));
    char byte = 0;
    EXPECT_EQ(stream.Read(&byte, 1), 0) << "nothing arrived to read";
}

