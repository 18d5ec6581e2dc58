#include "Platform/Net/HttpPullStream.h"
#include "tests/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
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
        reply.delayBeforeBody = 30s;
        return reply;
    }

    LoopbackHttpServer server_;
};

TEST_F(HttpPullStreamTest, ReportsStatusAndAnnouncedLength)
{
    server_.Serve("/a", LoopbackHttpServer::Body("twelve bytes"));
    HttpPullStream stream;
    ASSERT_TRUE(stream.Open(server_.UrlFor("/a"), {})) << stream.GetError();
    EXPECT_EQ(stream.GetStatus(), 200);
    EXPECT_EQ(stream.GetContentLength(), 12);
    char buffer[32];
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), 12);
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), 0);
}

TEST_F(HttpPullStreamTest, AFailedOpenTellsWhy)
{
    HttpPullStream stream;
    EXPECT_FALSE(stream.Open(server_.UrlFor("/missing"), {}));
    EXPECT_EQ(stream.GetStatus(), 404);
    EXPECT_NE(stream.GetError().find("404"), std::string::npos) << stream.GetError();
    char buffer[4];
    EXPECT_EQ(stream.Read(buffer, 4), -1);
}

TEST_F(HttpPullStreamTest, SpeaksOnlyHttpAndHttps)
{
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
    stream.Abort();
    EXPECT_FALSE(stream.Open(server_.UrlFor("/a"), {}));
}

TEST_F(HttpPullStreamTest, AStallLongerThanTheLowSpeedTimeFails)
{
    server_.Serve("/stall", Stalled());
    HttpPullStream::Options options;
    options.lowSpeedSeconds = 1;
    HttpPullStream stream;
    ASSERT_TRUE(stream.Open(server_.UrlFor("/stall"), options)) << stream.GetError();
    char buffer[4];
    EXPECT_EQ(stream.Read(buffer, 4), -1);
}

TEST_F(HttpPullStreamTest, ServerThatNeverAnswersFailsTheOpenAfterTheLowSpeedTime)
{
    LoopbackHttpServer::Reply reply = LoopbackHttpServer::Body("never");
    reply.delayBeforeHeaders = 30s;
    server_.Serve("/silent", reply);
    HttpPullStream::Options options;
    options.lowSpeedSeconds = 1;
    HttpPullStream stream;
    EXPECT_FALSE(stream.Open(server_.UrlFor("/silent"), options));
}

} // namespace
