/*
 * Runs InetInputStream, directly and through the provider from CreateStreamProvider, against an
 * HTTP server on the loopback address, so that redirects, delays and broken replies need no
 * outside host. Tests register their replies first and then open and read. Failures to open
 * surface as CQVExceptionClass, failures to read as CIOException, and the tests hold the two
 * apart. The fixture is built anew for each test, so recorded requests never carry over.
 */
#include "Common/Code/QVExceptionClass.h"
#include "IO/InetInputStream.h"
#include "IO/InputStream.h"
#include "IO/StreamProviderFactory.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

Url UrlOf(const std::string& text)
{
    return Url(WideString(text.c_str()));
}

// Stops at the first result of 0 or less; a failing read is not caught here and reaches the test.
std::string ReadAll(Stream& stream)
{
    std::string all;
    char buffer[1000];
    for (int32_t read; (read = stream.Read(buffer, sizeof buffer)) > 0;)
        all.append(buffer, static_cast<size_t>(read));
    return all;
}

std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    // 31 * 256 is a multiple of 256, so without i / 256 the bytes would repeat in every block of
    // 256. With it, index 0 gives 0 and index 256 gives 1, and a misplaced block is noticed.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 31 + i / 256);
    return bytes;
}

// Opens the URL and answers the code and source of the E_FAIL it raises.
void ExpectOpenFails(const std::string& url)
{
    SCOPED_TRACE(url);
    InetInputStream stream;
    try {
        stream.Open(UrlOf(url));
        ADD_FAILURE() << "opened";
    } catch (const CQVExceptionClass& e) {
        EXPECT_EQ(e.GetCode(), E_FAIL);
        // Checking the source as well as the code keeps an E_FAIL raised by some other part from
        // passing as the expected one.
        EXPECT_EQ(e.GetFile(), WideString(u"IO\\InetInputStream"));
    }
}

class InetInputStreamTest : public ::testing::Test {
protected:
    LoopbackHttpServer server_;
};

TEST_F(InetInputStreamTest, ReadsTheBodyThroughTheHttpProvider)
{
    const std::string body = Pattern(300000);
    server_.Serve("/show.qx", LoopbackHttpServer::Body(body));
    const auto provider = CreateStreamProvider(UrlOf(server_.UrlFor("/show.qx")));
    Stream* input = provider->GetInputStream();
    ASSERT_NE(input, nullptr);
    // Asking again hands out the same stream. The single request counted at the end confirms that
    // nothing was fetched twice.
    EXPECT_EQ(provider->GetInputStream(), input);
    EXPECT_TRUE(input->IsOpen());
    // A network stream answers -1 to Seek instead of raising, and the refused call must not
    // disturb the position: the whole body is still read afterwards.
    EXPECT_EQ(input->Seek(kSeekFromStart, 0), -1);
    EXPECT_EQ(input->Tell(), -1);
    EXPECT_EQ(ReadAll(*input), body);
    EXPECT_EQ(server_.GetRequests().size(), 1u);
}

TEST_F(InetInputStreamTest, SendsAPlainRequestWithTheAgentX)
{
    server_.Serve("/a.qx", LoopbackHttpServer::Body("x"));
    InetInputStream stream;
    // Nothing is read in this test, so the request has to be sent by Open itself. The fragment
    // belongs to the client and must not show up in the target.
    stream.Open(UrlOf(server_.UrlFor("/a.qx#anchor")));
    const auto requests = server_.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/a.qx");
    EXPECT_NE(requests[0].headers.find("User-Agent: X\r\n"), std::string::npos) << requests[0].headers;
    EXPECT_EQ(requests[0].headers.find("Cookie"), std::string::npos);
}

TEST_F(InetInputStreamTest, UnsafeCharactersAreEscapedAsUtf8)
{
    server_.Serve("/My%20Sch%C3%B6n%20Show.qx", LoopbackHttpServer::Body("found"));
    InetInputStream stream;
    // The path mixes a raw space and a non-ASCII letter with an escape that is already there. The
    // first two become %20 and %C3%B6, while the existing %20 stays as it is and does not turn
    // into %2520. It is appended as wide text because UrlOf takes narrow strings.
    stream.Open(Url(UrlOf(server_.UrlFor("")).ToString() + WideString(u"/My Sch\u00F6n%20Show.qx")));
    EXPECT_EQ(ReadAll(stream), "found");
}

TEST_F(InetInputStreamTest, FollowsRedirectsToTheFinalAnswer)
{
    // Two hops in a row, the first naming a bare path on the same server and the second a full
    // URL.
    server_.Serve("/old.qx", LoopbackHttpServer::Redirect("/moved.qx", 301));
    server_.Serve("/moved.qx", LoopbackHttpServer::Redirect(server_.UrlFor("/new.qx")));
    server_.Serve("/new.qx", LoopbackHttpServer::Body("the new one"));
    InetInputStream stream;
    stream.Open(UrlOf(server_.UrlFor("/old.qx")));
    EXPECT_EQ(ReadAll(stream), "the new one");
}

TEST_F(InetInputStreamTest, AStatusOutsideTwoHundredsIsAFailureNotContent)
{
    server_.Serve("/error.qx", LoopbackHttpServer::Body("<html>server error</html>", 500));
    server_.Serve("/to-missing.qx", LoopbackHttpServer::Redirect("/missing.qx"));
    // A redirect status built with Body, so the reply is given no target to follow.
    server_.Serve("/nowhere.qx", LoopbackHttpServer::Body("", 302));
    // Leads back to itself, so the open can fail only if the following of redirects is given up at
    // some point.
    server_.Serve("/loop.qx", LoopbackHttpServer::Redirect("/loop.qx"));
    // A redirect must not lead from the network to a local file.
    server_.Serve("/to-file.qx", LoopbackHttpServer::Redirect("file:///etc/hostname"));
    for (const char* path : {"/missing.qx", "/error.qx", "/to-missing.qx", "/nowhere.qx", "/loop.qx", "/to-file.qx"})
        ExpectOpenFails(server_.UrlFor(path));
}

TEST_F(InetInputStreamTest, ABodyCutShortRaisesOnceTheBytesThatCameAreRead)
{
    LoopbackHttpServer::Reply reply = LoopbackHttpServer::Body("only part");
    // The reply promises 5000 bytes but delivers nine, so the end of the connection is not the end
    // of the body.
    reply.announcedLength = 5000;
    server_.Serve("/cut.qx", reply);
    InetInputStream stream;
    stream.Open(UrlOf(server_.UrlFor("/cut.qx")));
    char buffer[100];
    // The nine bytes are returned first and the failure is kept for the next call, so no received
    // data is lost.
    EXPECT_EQ(stream.Read(buffer, 100), 9);
    EXPECT_EQ(std::string(buffer, 9), "only part");
    EXPECT_THROW(stream.Read(buffer, 100), CIOException);

    InetInputStream again;
    again.Open(UrlOf(server_.UrlFor("/cut.qx")));
    InputStream reader(&again);
    int32_t value = 0;
    // Takes four of the nine bytes and leaves five, too few for the 100 asked for next. The
    // failure must come through the InputStream wrapper too.
    reader.ReadInt(&value);
    EXPECT_THROW(reader.ReadFully(buffer, 100), CIOException);
}

TEST_F(InetInputStreamTest, ASlowReplyStillFillsWholeRequests)
{
    LoopbackHttpServer::Reply reply = LoopbackHttpServer::Body(Pattern(4000));
    reply.delayBeforeHeaders = 100ms;
    reply.delayBeforeBody = 100ms;
    reply.pieceSize = 700;
    reply.pauseBetweenPieces = 20ms;
    server_.Serve("/slow.qx", reply);
    InetInputStream stream;
    stream.Open(UrlOf(server_.UrlFor("/slow.qx")));
    std::string first(2500, '\0');
    // Pieces of 700 bytes mean four of them have to arrive before 2500 bytes are there. Read waits
    // for them and returns short only at the end of the body, as the next call does with 4000 -
    // 2500 = 1500.
    EXPECT_EQ(stream.Read(first.data(), 2500), 2500);
    std::string rest(4000, '\0');
    EXPECT_EQ(stream.Read(rest.data(), 4000), 1500);
    EXPECT_EQ(first + rest.substr(0, 1500), Pattern(4000));
    EXPECT_EQ(stream.Read(rest.data(), 10), 0);
}

TEST_F(InetInputStreamTest, AnEmptyBodyEndsAtOnce)
{
    // Status 204 lies within the two hundreds, so the open succeeds and the missing body is an
    // ordinary end, not an error.
    server_.Serve("/empty.qx", LoopbackHttpServer::Body("", 204));
    InetInputStream stream;
    stream.Open(UrlOf(server_.UrlFor("/empty.qx")));
    char buffer[4];
    EXPECT_EQ(stream.Read(buffer, 4), 0);
}

TEST_F(InetInputStreamTest, ReadsAfterCloseRaise)
{
    server_.Serve("/a.qx", LoopbackHttpServer::Body("abc"));
    InetInputStream stream;
    stream.Open(UrlOf(server_.UrlFor("/a.qx")));
    stream.Close();
    char buffer[4];
    EXPECT_THROW(stream.Read(buffer, 4), CIOException);
    // A stream that was never opened fails in the same way as a closed one.
    InetInputStream unopened;
    EXPECT_THROW(unopened.Read(buffer, 4), CIOException);
}

TEST_F(InetInputStreamTest, AnAbortFromAnotherThreadEndsAStalledTransfer)
{
    // The server sends 100 of the 1000 bytes and then stalls, so the first read below stays
    // blocked until the abort.
    server_.Serve("/stalled.qx", LoopbackHttpServer::Stalling(Pattern(1000), 100));
    const auto provider = CreateStreamProvider(UrlOf(server_.UrlFor("/stalled.qx")));
    Stream* input = provider->GetInputStream();
    std::thread aborter([&] {
        std::this_thread::sleep_for(100ms);
        provider->Abort();
    });
    char buffer[1000];
    // What came before the stall is handed out, then the abort's failure.
    EXPECT_EQ(input->Read(buffer, 1000), 100);
    // The thread must be joined before its object is destroyed, and it uses the provider, which
    // therefore has to outlive it.
    aborter.join();
    try {
        input->Read(buffer, 1000);
        ADD_FAILURE() << "read on";
    } catch (const CIOException& e) {
        // Find answers -1 when the text is absent, so this requires the reason to mention the
        // abort.
        EXPECT_NE(e.GetReason().Find(u"aborted"), -1) << e.what();
    }

    // Aborted before it opens, a provider opens nothing.
    const auto early = CreateStreamProvider(UrlOf(server_.UrlFor("/stalled.qx")));
    // The abort is remembered by the provider, not just applied to a transfer under way.
    early->Abort();
    EXPECT_THROW(early->GetInputStream(), CQVExceptionClass);
}

TEST(InetInputStream, HttpsAndUnreachableAddressesFailCleanly)
{
    LoopbackHttpServer plainServer;
    plainServer.Serve("/a.qx", LoopbackHttpServer::Body("plain"));
    const std::string plainPort = std::to_string(plainServer.GetPort());
    const std::string closedPort = std::to_string(LoopbackHttpServer::FindClosedPort());
    // The port speaks plain HTTP, so the secure handshake cannot succeed even though something is
    // listening.
    ExpectOpenFails("https://127.0.0.1:" + plainPort + "/a.qx");
    ExpectOpenFails("https://127.0.0.1:" + closedPort + "/a.qx");
    ExpectOpenFails("http://127.0.0.1:" + closedPort + "/a.qx");
    ExpectOpenFails("ftp://127.0.0.1:" + plainPort + "/a.qx");
    ExpectOpenFails("http://127.0.0.1:" + plainPort + "/" + std::string(2100, 'a'));

    const auto provider = CreateStreamProvider(UrlOf("https://127.0.0.1:" + plainPort + "/a.qx"));
    EXPECT_THROW(provider->GetInputStream(), CQVExceptionClass);
    EXPECT_THROW(provider->GetInputStream(), CQVExceptionClass) << "a failed open keeps no stream";
}

TEST(InetInputStream, UnpairedSurrogateInTheUrlIsRefused)
{
    // DC00 is the second half of a surrogate pair with no first half before it, so it has no UTF-8
    // form to escape. The closing zero ends the text, as no length is passed.
    const char16_t text[] = {u'h', u't', u't', u'p', u':', u'/', u'/', u'1', u'2', u'7', u'.', u'0', u'.', u'0', u'.', u'1', u'/', 0xDC00, 0};
    InetInputStream stream;
    EXPECT_THROW(stream.Open(Url(WideString(text))), CQVExceptionClass);
}

} // namespace
