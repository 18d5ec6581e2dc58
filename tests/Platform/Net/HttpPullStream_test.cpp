/*
 * Pulls HTTP replies from loopback servers through a blocking stream and checks its results and
 * its error texts. Open returns once the headers are in, and Read then gives a byte count, 0 at
 * the end of the body or -1 on failure. Delayed replies separate the two: a held body stalls Read,
 * held headers stall Open. Stalls are ended by a callback, by an abort from another thread or by
 * the low-speed limit. A table of failures then checks that the error names the cause a single
 * time.
 */
#include "Platform/Net/HttpPullStream.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/MuteListener.h"
#include "tests/support/TestCertificate.h"

#include <gtest/gtest.h>


#include <atomic>
#include <cerrno>
#include <functional>
#include <string>
#include <system_error>
#include <thread>

namespace {

using namespace std::chrono_literals;

class HttpPullStreamTest : public ::testing::Test {
protected:
    // A reply whose body stalls long after its headers; the server cuts the
    // stall short when it stops.
    static LoopbackHttpServer::Reply Stalled()
    {
        LoopbackHttpServer::Reply reply = LoopbackHttpServer::Body("late body");
        // Far longer than the limits the tests set, so a read that ends sooner was ended by the
        // stream and not by the body arriving.
        reply.delayBeforeBody = 30s;
        return reply;
    }

    LoopbackHttpServer server_;
};

TEST_F(HttpPullStreamTest, ReportsStatusAndAnnouncedLength)
{
    server_.Serve("/a", LoopbackHttpServer::Body("twelve bytes"));
    HttpPullStream stream;
    // The status and the length are known before any of the body has been read.
    ASSERT_TRUE(stream.Open(server_.UrlFor("/a"), {})) << stream.GetError();
    EXPECT_EQ(stream.GetStatus(), 200);
    EXPECT_EQ(stream.GetContentLength(), 12);
    char buffer[32];
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), 12);
    // With the 12 bytes taken, 0 marks a complete body, as distinct from the -1 of a failure.
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), 0);
}

TEST_F(HttpPullStreamTest, AFailedOpenTellsWhy)
{
    HttpPullStream stream;
    EXPECT_FALSE(stream.Open(server_.UrlFor("/missing"), {}));
    EXPECT_EQ(stream.GetStatus(), 404);
    EXPECT_NE(stream.GetError().find("404"), std::string::npos) << stream.GetError();
    char buffer[4];
    // An answer of 404 counts as a failed open, so its body cannot be read even though the server
    // replied.
    EXPECT_EQ(stream.Read(buffer, 4), -1);
}

TEST_F(HttpPullStreamTest, SpeaksOnlyHttpAndHttps)
{
    // The last entry has no scheme at all and must be refused too, not taken for http.
    for (const std::string url : {"ftp://127.0.0.1/a", "file:///etc/hostname", "gopher://127.0.0.1/", "127.0.0.1/a"}) {
        HttpPullStream stream;
        EXPECT_FALSE(stream.Open(url, {})) << url;
    }
}

TEST_F(HttpPullStreamTest, TheAbortCallbackEndsAStalledRead)
{
    server_.Serve("/stall", Stalled());
    std::atomic<bool> abort{false};
    HttpPullStream::Options options;
    options.shouldAbort = [&abort] { return abort.load(); };
    HttpPullStream stream;
    ASSERT_TRUE(stream.Open(server_.UrlFor("/stall"), options)) << stream.GetError();
    // Set after Open has succeeded and before Read begins, so the failure has to come from the
    // callback being asked during the read.
    abort = true;
    char buffer[4];
    EXPECT_EQ(stream.Read(buffer, 4), -1);
    EXPECT_FALSE(stream.GetError().empty());
}

TEST_F(HttpPullStreamTest, AbortFromAnotherThreadEndsABlockedRead)
{
    server_.Serve("/stall", Stalled());
    HttpPullStream stream;
    ASSERT_TRUE(stream.Open(server_.UrlFor("/stall"), {})) << stream.GetError();
    std::atomic<bool> reading{false};
    std::thread aborter([&] {
        while (!reading)
            std::this_thread::yield();
        // Lets the main thread get from setting the flag into the blocked Read. Should the abort
        // come first all the same, Read still fails, because an abort stays in force.
        std::this_thread::sleep_for(50ms);
        stream.Abort();
    });
    reading = true;
    char buffer[4];
    EXPECT_EQ(stream.Read(buffer, 4), -1);
    aborter.join();
    EXPECT_EQ(stream.Read(buffer, 4), -1) << "an aborted stream stays aborted";
}

TEST_F(HttpPullStreamTest, AnAbortBeforeOpenFailsTheOpen)
{
    server_.Serve("/a", LoopbackHttpServer::Body("abc"));
    HttpPullStream stream;
    // There is no transfer to end yet, so the abort must be remembered for the Open that follows.
    stream.Abort();
    EXPECT_FALSE(stream.Open(server_.UrlFor("/a"), {}));
}

TEST_F(HttpPullStreamTest, AStallLongerThanTheLowSpeedTimeFails)
{
    server_.Serve("/stall", Stalled());
    HttpPullStream::Options options;
    // One second without data is the limit against a body held back for 30. The headers come at
    // once, so Open passes and Read fails.
    options.lowSpeedSeconds = 1;
    HttpPullStream stream;
    ASSERT_TRUE(stream.Open(server_.UrlFor("/stall"), options)) << stream.GetError();
    char buffer[4];
    EXPECT_EQ(stream.Read(buffer, 4), -1);
}

TEST_F(HttpPullStreamTest, ServerThatNeverAnswersFailsTheOpenAfterTheLowSpeedTime)
{
    LoopbackHttpServer::Reply reply = LoopbackHttpServer::Body("never");
    // Holding back the headers moves the wait from Read into Open.
    reply.delayBeforeHeaders = 30s;
    server_.Serve("/silent", reply);
    HttpPullStream::Options options;
    options.lowSpeedSeconds = 1;
    HttpPullStream stream;
    EXPECT_FALSE(stream.Open(server_.UrlFor("/silent"), options));
}

// How a transfer that fails says why: what happened, once, in words.
struct FailureLine {
    const char* name;
    // Serves what the case needs on the plain and the TLS server; answers
    // the path asked for.
    std::function<std::string(LoopbackHttpServer& plain, LoopbackHttpServer& secure, uint16_t mutePort)> serve;
    // Said, and said once (made when the test runs: a reason of the
    // system's is in the test's language).
    std::function<std::string()> said;
    // Not said; empty for nothing in particular.
    std::string notSaid;
};

void PrintTo(const FailureLine& line, std::ostream* out) { *out << line.name; }

LoopbackHttpServer::Reply WithHeader(std::string name, std::string value)
{
    LoopbackHttpServer::Reply reply = LoopbackHttpServer::Body("body");
    reply.headers.emplace_back(std::move(name), std::move(value));
    return reply;
}

// The forbidden texts are general messages that would hide the real cause, such as a complaint
// about memory when a header was over its limit. Cases without one need just the expected words.
const FailureLine kFailureLines[] = {
    {"AHugeHeader",
     [](LoopbackHttpServer& plain, LoopbackHttpServer&, uint16_t) {
         // 1 << 20 is 1,048,576 characters in a single header.
         plain.Serve("/a", WithHeader("X-Filler", std::string(1 << 20, 'a')));
         return plain.UrlFor("/a");
     },
     [] { return "header too large"; }, "Out of memory"},
    {"AHugeLocation",
     [](LoopbackHttpServer& plain, LoopbackHttpServer&, uint16_t) {
         plain.Serve("/a", LoopbackHttpServer::Redirect("/" + std::string(1 << 20, 'a')));
         return plain.UrlFor("/a");
     },
     [] { return "header too large"; }, "Out of memory"},
    {"ALocationPastTheUrlCap",
     [](LoopbackHttpServer& plain, LoopbackHttpServer&, uint16_t) {
         // The slash plus kMaxUrlLength characters is already one over the limit of 2083 before
         // the scheme and the host are added.
         plain.Serve("/a", LoopbackHttpServer::Redirect("/" + std::string(HttpPullStream::kMaxUrlLength, 'a')));
         return plain.UrlFor("/a");
     },
     [] { return "longer than 2083 characters"; }, "Failed writing"},
    {"AResetMidBody",
     [](LoopbackHttpServer& plain, LoopbackHttpServer&, uint16_t) {
         // The body is far longer than the 1000 at which the connection is reset, so the transfer
         // cannot finish first.
         LoopbackHttpServer::Reply reply = LoopbackHttpServer::Body(std::string(1 << 20, 'b'));
         reply.resetAfter = 1000;
         plain.Serve("/a", reply);
         return plain.UrlFor("/a");
     },
     [] { return std::generic_category().message(ECONNRESET); }, ""},
    {"ARedirectLoop",
     [](LoopbackHttpServer& plain, LoopbackHttpServer&, uint16_t) {
         plain.Serve("/a", LoopbackHttpServer::Redirect("/a"));
         return plain.UrlFor("/a");
     },
     [] { return "redirected too many times"; }, ""},
    {"ARedirectToAFile",
     [](LoopbackHttpServer& plain, LoopbackHttpServer&, uint16_t) {
         plain.Serve("/a", LoopbackHttpServer::Redirect("file:///etc/hostname"));
         return plain.UrlFor("/a");
     },
     [] { return "\"file:///etc/hostname\" is not followed"; }, ""},
    {"ARedirectFromHttpsToHttp",
     [](LoopbackHttpServer& plain, LoopbackHttpServer& secure, uint16_t) {
         // The target is really served, so the failure cannot be a 404 and must come from the rule
         // on schemes.
         plain.Serve("/b", LoopbackHttpServer::Body("in the clear"));
         secure.Serve("/a", LoopbackHttpServer::Redirect(plain.UrlFor("/b")));
         return secure.UrlFor("/a");
     },
     [] { return "is not followed: only http and https are, and from https only https"; }, ""},
    {"ATimeoutAfterARedirect",
     [](LoopbackHttpServer& plain, LoopbackHttpServer&, uint16_t mutePort) {
         // The redirect leads to a port that does not answer, so the one-second connect limit ends
         // the attempt. The expected words stop before the port number, which differs from run to
         // run.
         plain.Serve("/a", LoopbackHttpServer::Redirect("https://127.0.0.1:" + std::to_string(mutePort) + "/b"));
         return plain.UrlFor("/a");
     },
     [] { return "after a redirect to https://127.0.0.1:"; }, ""},
};

class HttpPullStreamFailureLine : public ::testing::TestWithParam<FailureLine> {};

TEST_P(HttpPullStreamFailureLine, SaysWhatHappenedOnce)
{
    const FailureLine& line = GetParam();
    TestCertificate certificate;
    LoopbackHttpServer plain;
    LoopbackHttpServer secure(certificate);
    MuteListener mute;
    // The servers and the listener must exist before this call, as their ports go into the URLs.
    // The routes it sets up must be there before Open.
    const std::string url = line.serve(plain, secure, mute.Port());
    HttpPullStream::Options options;
    // The certificate is trusted in every case, so an https hop to the secure server does not fail
    // at the check of the peer and hide the expected cause.
    options.trustedCertificates = certificate.GetPemPath().string();
    options.connectTimeoutSeconds = 1;
    HttpPullStream stream;
    // Some failures come in Open and others in the body. Reading until 0 or -1 brings out the
    // later ones, so the error is final when it is looked at.
    if (stream.Open(url, options)) {
        std::string buffer(64 * 1024, '\0');
        while (stream.Read(buffer.data(), buffer.size()) > 0) {
        }
    }
    const std::string& error = stream.GetError();
    const std::string said = line.said();
    const size_t at = error.find(said);
    ASSERT_NE(at, std::string::npos) << error;
    // Searching again from one character past the first match finds a repeat even if the two
    // overlap. A cause appended both by the transport and by the stream would be caught here.
    EXPECT_EQ(error.find(said, at + 1), std::string::npos) << error;
    if (!line.notSaid.empty())
        EXPECT_EQ(error.find(line.notSaid), std::string::npos) << error;
    // A refused redirect is never asked for.
    for (const LoopbackHttpServer::Request& request : plain.GetRequests())
        EXPECT_LE(request.target.size(), HttpPullStream::kMaxUrlLength) << error;
}

INSTANTIATE_TEST_SUITE_P(Failures, HttpPullStreamFailureLine, ::testing::ValuesIn(kFailureLines),
                         [](const ::testing::TestParamInfo<FailureLine>& info) { return std::string(info.param.name); });

} // namespace
