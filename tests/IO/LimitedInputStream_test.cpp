/*
 * Checks that LimitedInputStream hands out no more than its limit, counts the limit down by the
 * bytes received and distrusts an inner stream that reports too many. The inner streams are
 * scripted, so the tests can see the size of each request passed on.
 */
#include "IO/LimitedInputStream.h"
#include "Common/Code/TuvikException.h"
#include "tests/support/ScriptedStreams.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LimitedInputStream, NeverReturnsMoreThanItsLimit)
{
    TrickleStream inner("0123456789");
    LimitedInputStream limited(&inner);
    limited.SetLimit(8);
    EXPECT_TRUE(limited.IsOpen());
    char buffer[10] = {};
    EXPECT_EQ(limited.Read(buffer, 10), 8);
    EXPECT_EQ(std::string(buffer, 8), "01234567");
    // Using up the limit makes the stream count as closed, though the inner one can still be read.
    // The later read is answered with 0 without asking it, hence the single request of 8.
    EXPECT_FALSE(limited.IsOpen());
    EXPECT_EQ(limited.Read(buffer, 10), 0);
    EXPECT_EQ(inner.GetRequests(), (std::vector<int32_t>{8}));

    char next = 0;
    EXPECT_EQ(inner.Read(&next, 1), 1);
    EXPECT_EQ(next, '8') << "the bytes beyond the limit stay in the inner stream";
}

TEST(LimitedInputStream, CountsDownAcrossReadsAndStopsAtTheInnerEnd)
{
    // Delivers two bytes at a time, so the limit falls by what came, not by what was asked: 100,
    // 98, 96, 94.
    TrickleStream inner("abcdef", 2);
    LimitedInputStream limited(&inner);
    limited.SetLimit(100);
    char buffer[10];
    EXPECT_EQ(limited.Read(buffer, 10), 2);
    EXPECT_EQ(limited.GetLimit(), 98u);
    EXPECT_EQ(limited.Read(buffer, 10), 2);
    EXPECT_EQ(limited.Read(buffer, 10), 2);
    EXPECT_EQ(limited.Read(buffer, 10), 0);
    EXPECT_EQ(limited.GetLimit(), 94u);
    // The inner stream has ended, but 94 bytes of the limit remain, and it is the limit that
    // decides here.
    EXPECT_TRUE(limited.IsOpen());
    limited.Close();
    EXPECT_TRUE(inner.WasClosed());
    EXPECT_EQ(limited.Seek(kSeekFromStart, 0), -1);
    EXPECT_EQ(limited.Tell(), -1);
}

// A broken source that claims more bytes than it was asked for.
class OverclaimingStream : public Stream {
public:
    int32_t Read(void*, int32_t count) override { return count + 5; }
    void Close() override {}
    bool IsOpen() const override { return true; }
};

TEST(LimitedInputStream, ASourceClaimingMoreThanAskedIsAFailure)
{
    OverclaimingStream inner;
    LimitedInputStream limited(&inner);
    // The source will claim 4 + 5 = 9 bytes; subtracting that would take the limit below zero.
    limited.SetLimit(4);
    char buffer[16];
    EXPECT_THROW(limited.Read(buffer, 4), CIOException);
}

} // namespace
