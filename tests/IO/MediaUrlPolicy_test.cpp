/*
 * Checks IsMediaUrlAllowed against a table of URL pairs: a presentation loaded over http or https
 * may reach only http or https media, while one from a local file, or with an empty URL, may use
 * local media too.
 */
#include "IO/MediaUrlPolicy.h"

#include "Common/Code/Utf8.h"

#include <gtest/gtest.h>

namespace {
struct PolicyCase {
    const char16_t* presentation;
    const char16_t* media;
    bool allowed;
};

// The upper-case row shows that the scheme is compared without regard to case. The bare "a.qvi"
// has no scheme and is refused for a network presentation.
const PolicyCase kCases[] = {
    {u"http://example.test/show.qx", u"http://example.test/a.qvi", true},
    {u"http://example.test/show.qx", u"https://cdn.test/a.qvi", true},
    {u"HTTPS://example.test/show.qx", u"HTTP://example.test/a.qvi", true},
    {u"http://example.test/show.qx", u"file:///etc/passwd", false},
    {u"https://example.test/show.qx", u"rfile:///tmp/x.exe|a.qvi", false},
    {u"http://example.test/show.qx", u"ftp://example.test/a.qvi", false},
    {u"http://example.test/show.qx", u"a.qvi", false},
    {u"file:///home/u/show.qx", u"file:///home/u/a.qvi", true},
    {u"file:///home/u/show.qx", u"http://example.test/a.qvi", true},
    {u"rfile:///home/u/pack.bin", u"file:///home/u/a.qvi", true},
    {u"", u"file:///home/u/a.qvi", true},
};

TEST(MediaUrlPolicyTest, NetworkPresentationsReachOnlyNetworkMedia)
{
    for (const PolicyCase& c : kCases) {
        EXPECT_EQ(IsMediaUrlAllowed(Url(c.presentation), Url(c.media)), c.allowed)
            << "presentation " << Utf16ToUtf8Lossy(c.presentation) << ", media " << Utf16ToUtf8Lossy(c.media);
    }
}
} // namespace
