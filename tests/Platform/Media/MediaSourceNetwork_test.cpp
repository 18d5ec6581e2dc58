/*
 * Opens media sources against HTTP and HTTPS servers on the loopback interface and checks what
 * they play, what they refuse and how they let go of a connection that stalls. The servers are
 * told what to answer before the source opens its URL. Open blocks its caller, so tests that stop
 * it or limit its time run it through std::async and watch the future. The table at the end varies
 * the server, the redirect and the trust in the certificate, and matches the words of the error.
 */
#include "Platform/Media/MediaSource.h"

#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/MediaTestClips.h"
#include "tests/support/TestCertificate.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

using Media::MediaOrigin;
using Media::MediaSource;
using Media::MediaSourceOptions;
using Media::VideoFrame;

namespace {

bool OpenFromNetwork(MediaSource& source, const std::string& url)
{
    MediaSourceOptions options;
    options.origin = MediaOrigin::Network;
    return source.Open(url, options);
}

// Only turns a hang into a failure; no healthy run comes near it.
constexpr auto kHangLimit = std::chrono::seconds(30);

} // namespace

TEST(ThreadedMediaSourceNetwork, PlaysAClipServedOverHttp)
{
    LoopbackHttpServer server;
    server.Serve("/clip.mp4", LoopbackHttpServer::Body(MediaTestClips::Get().ClipBytes()));
    MediaSource source;
    ASSERT_TRUE(OpenFromNetwork(source, server.UrlFor("/clip.mp4"))) << source.GetError();
    EXPECT_EQ(source.GetWidth(), 160);
    source.Play();
    VideoFrame frame;
    // TakeFrame must come first in the condition, since it fills the frame whose time is then
    // compared. The clip lasts 2 seconds at 25 pictures a second, so passing 1.9 takes picture 48
    // (1.92 s) or 49 (1.96 s): the transfer was read to its tail.
    ASSERT_TRUE(WaitUntil([&] { return source.TakeFrame(100.0, frame) && frame.seconds > 1.9; })) << source.GetError();
    EXPECT_TRUE(source.Stop());
}

TEST(ThreadedMediaSourceNetwork, APlaylistServedOverHttpCannotReachLocalFiles)
{
    LoopbackHttpServer server;
    // The playlist names a clip that does exist on disk, so the open cannot fail merely because
    // the file is missing.
    const std::string path = MediaTestClips::Get().Clip().string();
    server.Serve("/list.m3u8",
        LoopbackHttpServer::Body("#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\nfile:" + path + "\n#EXT-X-ENDLIST\n"));
    MediaSource source;
    EXPECT_FALSE(OpenFromNetwork(source, server.UrlFor("/list.m3u8")));
    EXPECT_NE(source.GetError(), "");
}

TEST(ThreadedMediaSourceNetwork, StopAbandonsAnOpenWhoseReadStalls)
{
    LoopbackHttpServer server;
    // The reply stalls after 100 bytes, too few to finish opening the clip, so the open is still
    // reading when Stop comes.
    server.Serve("/clip.mp4", LoopbackHttpServer::Stalling(MediaTestClips::Get().ClipBytes(), 100));
    MediaSource source;
    auto opened = std::async(std::launch::async, [&] { return OpenFromNetwork(source, server.UrlFor("/clip.mp4")); });
    // Stop must meet an open that is under way. Once the server has seen a request, the other
    // thread is past its start and inside the transfer.
    ASSERT_TRUE(WaitUntil([&] { return !server.GetRequests().empty(); }));
    EXPECT_TRUE(source.Stop());
    ASSERT_EQ(opened.wait_for(kHangLimit), std::future_status::ready);
    EXPECT_FALSE(opened.get());
    EXPECT_NE(source.GetError(), "");
}

TEST(ThreadedMediaSourceNetwork, StopEndsAWorkerWhoseReadStalls)
{
    const std::string bytes = MediaTestClips::Get().ClipBytes();
    LoopbackHttpServer server;
    // Half of the bytes are enough to open the clip, as its index comes before the data, but not
    // enough to play it out. The stall therefore hits the worker and not Open.
    server.Serve("/clip.mp4", LoopbackHttpServer::Stalling(bytes, bytes.size() / 2));
    MediaSource source;
    ASSERT_TRUE(OpenFromNetwork(source, server.UrlFor("/clip.mp4"))) << source.GetError();
    source.Play();
    // Take frames until the worker reaches the stall and none come.
    VideoFrame frame;
    ASSERT_TRUE(WaitUntil([&] { return source.TakeFrame(100.0, frame); }));
    // Gives the worker time to decode what did arrive, so that the drain below leaves it waiting
    // on the network when Stop is called.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    while (source.TakeFrame(100.0, frame)) {
    }
    // The last frame taken is short of the tail, which proves that the stall was reached and the
    // clip did not simply play out.
    EXPECT_LT(frame.seconds, 1.9);
    // The worker ended (it did not have to be left behind).
    EXPECT_TRUE(source.Stop());
    // Stopping a worker in the middle of a read is not a failure, whereas an open that is stopped
    // returns false and leaves an error.
    EXPECT_FALSE(source.HasFailed()) << source.GetError();
}

TEST(ThreadedMediaSourceNetwork, AnOpenThatGetsNoAnswerFailsAtItsTimeOut)
{
    LoopbackHttpServer server;
    server.Serve("/clip.mp4", LoopbackHttpServer::Silent());
    server.Serve("/trickle.mp4", LoopbackHttpServer::Stalling(MediaTestClips::Get().ClipBytes(), 100));
    // The time limit has to cover the whole open: the first path gets no answer, the second gets
    // 100 bytes and then a stall, so a limit on the wait for the first byte alone would miss it.
    for (const char* path : {"/clip.mp4", "/trickle.mp4"}) {
        MediaSource source;
        MediaSourceOptions options;
        options.openTimeout = std::chrono::milliseconds(200);
        auto opened = std::async(std::launch::async, [&] { return source.Open(server.UrlFor(path), options); });
        ASSERT_EQ(opened.wait_for(kHangLimit), std::future_status::ready) << path;
        EXPECT_FALSE(opened.get()) << path;
        // The text is matched so that an open which fails early for some other reason does not
        // pass as a timeout.
        EXPECT_NE(source.GetError().find("did not open in time"), std::string::npos) << path << ": " << source.GetError();
    }
}

namespace {

// What one open of a video over the network ends with: the peer checked as
// every transfer's is, redirects held to the same rules, and why it failed
// said in words.
struct TransportCase {
    const char* name;
    // Serves the clip as the case needs; answers the URL to open.
    std::function<std::string(LoopbackHttpServer& plain, LoopbackHttpServer& secure)> serve;
    // Whether the test certificate is trusted.
    bool trusted;
    // Empty when the clip must play; else what the error must say.
    std::string refusal;
};

void PrintTo(const TransportCase& transport, std::ostream* out) { *out << transport.name; }

// Where `trusted` is false the options carry no certificate, so the first two cases fail at the
// check of the peer. For the redirect loop and the redirect to a file the flag has no effect, as
// neither gets as far as a TLS server.
const TransportCase kTransports[] = {
    {"ASelfSignedServer",
     [](LoopbackHttpServer&, LoopbackHttpServer& secure) { return secure.UrlFor("/clip.mp4"); }, false,
     "SSL certificate problem"},
    {"ARedirectToASelfSignedServer",
     [](LoopbackHttpServer& plain, LoopbackHttpServer& secure) {
         // The first hop is plain HTTP and succeeds, so the error shows that the target of a
         // redirect is checked like a URL opened directly.
         plain.Serve("/go.mp4", LoopbackHttpServer::Redirect(secure.UrlFor("/clip.mp4")));
         return plain.UrlFor("/go.mp4");
     },
     false, "SSL certificate problem"},
    {"ATrustedServer",
     [](LoopbackHttpServer&, LoopbackHttpServer& secure) { return secure.UrlFor("/clip.mp4"); }, true, ""},
    {"ARedirectFromHttpsToHttp",
     [](LoopbackHttpServer& plain, LoopbackHttpServer& secure) {
         // The certificate is trusted here, so the handshake passes and what is refused is the
         // step down from https to http.
         secure.Serve("/go.mp4", LoopbackHttpServer::Redirect(plain.UrlFor("/clip.mp4")));
         return secure.UrlFor("/go.mp4");
     },
     true, "is not followed"},
    {"ARedirectLoop",
     [](LoopbackHttpServer& plain, LoopbackHttpServer&) {
         plain.Serve("/loop.mp4", LoopbackHttpServer::Redirect("/loop.mp4"));
         return plain.UrlFor("/loop.mp4");
     },
     false, "redirected too many times"},
    {"ARedirectToAFile",
     [](LoopbackHttpServer& plain, LoopbackHttpServer&) {
         plain.Serve("/file.mp4", LoopbackHttpServer::Redirect("file://" + MediaTestClips::Get().Clip().string()));
         return plain.UrlFor("/file.mp4");
     },
     false, "is not followed"},
};

class ThreadedMediaSourceTransport : public testing::TestWithParam<TransportCase> {};

} // namespace

TEST_P(ThreadedMediaSourceTransport, ChecksThePeerAndTheRedirectsAndSaysWhy)
{
    const TransportCase& transport = GetParam();
    TestCertificate certificate;
    LoopbackHttpServer plain;
    LoopbackHttpServer secure(certificate);
    const std::string clip = MediaTestClips::Get().ClipBytes();
    plain.Serve("/clip.mp4", LoopbackHttpServer::Body(clip));
    secure.Serve("/clip.mp4", LoopbackHttpServer::Body(clip));
    MediaSourceOptions options;
    options.origin = MediaOrigin::Network;
    if (transport.trusted)
        options.trustedCertificates = certificate.GetPemPath().string();
    MediaSource source;
    // The case's `serve` runs while the arguments are built, so its redirect is in place before
    // Open asks for it. It needs both servers up already, since their URLs go into the redirects.
    const bool opened = source.Open(transport.serve(plain, secure), options);
    if (transport.refusal.empty()) {
        EXPECT_TRUE(opened) << source.GetError();
        EXPECT_EQ(source.GetWidth(), 160);
    } else {
        EXPECT_FALSE(opened);
        EXPECT_NE(source.GetError().find(transport.refusal), std::string::npos) << source.GetError();
    }
    // Stop must succeed after a refused open as well, when there may be nothing to end.
    EXPECT_TRUE(source.Stop());
}

// The case name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Transports, ThreadedMediaSourceTransport, testing::ValuesIn(kTransports),
    [](const testing::TestParamInfo<TransportCase>& info) { return std::string(info.param.name); });
