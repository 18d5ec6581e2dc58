/*
 * Describes through tables of cases how a Url takes its text apart, turns it into a path on this
 * machine and combines it with a relative reference. The text itself is kept as given; splitting,
 * decoding and combining work from it on request. GetLocalPath answers with an empty string when
 * there is no local path, while RequireLocalPath throws with the reason, and the two must agree.
 * Url::kMaxTextLength bounds both local paths and combined text.
 */
#include "Common/Code/TuvikException.h"
#include "Common/Code/Utf8.h"
#include "IO/Url.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

WideString W(const char16_t* text)
{
    return WideString(text);
}

struct SplitCase {
    const char16_t* url;
    const char16_t* scheme;
    const char16_t* path;
    const char16_t* beforeAnchor;
};

TEST(Url, SchemeAndPathSplitAtTheFirstDelimiters)
{
    const SplitCase cases[] = {
        {u"https://example.test/dir/a.qx#start", u"https", u"dir/a.qx", u"https://example.test/dir/a.qx"},
        {u"http://example.test/a/b.qx", u"http", u"a/b.qx", u"http://example.test/a/b.qx"},
        {u"http://example.test/a.qx#x#y", u"http", u"a.qx", u"http://example.test/a.qx"},
        {u"http://example.test", u"http", u"", u"http://example.test"},
        {u"http://example.test/", u"http", u"", u"http://example.test/"},
        {u"HTTP://example.test/A.qx", u"HTTP", u"A.qx", u"HTTP://example.test/A.qx"},
        {u"file:///home/user/x.qx", u"file", u"home/user/x.qx", u"file:///home/user/x.qx"},
        {u"/home/user/a.qx", u"", u"", u"/home/user/a.qx"},
        {u"C:\\a.qx", u"", u"", u"C:\\a.qx"},
        {u"", u"", u"", u""},
        {u"a://b://c/d", u"a", u"/c/d", u"a://b://c/d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8Lossy(c.url));
        const Url url{W(c.url)};
        EXPECT_EQ(url.GetScheme(), W(c.scheme));
        EXPECT_EQ(url.GetPathBeforeAnchor(), W(c.path));
        EXPECT_EQ(url.GetTextBeforeAnchor(), W(c.beforeAnchor));
        EXPECT_EQ(url.ToString(), W(c.url)) << "nothing is normalised";
    }
}

struct LocalPathCase {
    const char16_t* url;
    const char16_t* path; // empty: no local path
};

TEST(Url, LocalPathOfAFileUrlIsDecodedOnlyThen)
{
    // The host must be empty or localhost, and the path absolute. Query and anchor are cut off
    // before the escapes are decoded, which is why a%23b.qx#anchor gives a#b.qx. Escapes are read
    // as UTF-8, so %C3%B6 becomes the single character U+00F6. A '%' without two hex digits stays
    // as it is, but bytes that form no character, or a zero, leave no path at all.
    const LocalPathCase cases[] = {
        {u"file:///home/user/x.qx", u"/home/user/x.qx"},
        {u"file:///data/My%20Show.qx", u"/data/My Show.qx"},
        {u"file://localhost/data/a.qx", u"/data/a.qx"},
        {u"FILE:///data/a.qx", u"/data/a.qx"},
        {u"file:/data/a.qx", u"/data/a.qx"},
        {u"rfile:///data/pack.bin", u"/data/pack.bin"},
        {u"file:///data/Sch%C3%B6n.qx", u"/data/Sch\u00F6n.qx"},
        {u"file:///data/\u4E16.qx", u"/data/\u4E16.qx"},
        {u"file:///data/a%23b.qx#anchor", u"/data/a#b.qx"},
        {u"file:///data/a.qx?query", u"/data/a.qx"},
        {u"file:///data/100%.qx", u"/data/100%.qx"},
        {u"file://otherhost/data/a.qx", u""},
        {u"file:relative/a.qx", u""},
        {u"file:///data/bad%FF.qx", u""},
        {u"file:///data/zero%00.qx", u""},
        {u"http://example.test/a.qx", u""},
        {u"/data/a.qx", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8Lossy(c.url));
        EXPECT_EQ(Url(W(c.url)).GetLocalPath(), W(c.path));
    }
}

// A URL that names no file of this machine says why, naming the escape
// at fault; one whose '%' starts no escape names the file as it is written.
TEST(Url, RequiringALocalPathTellsWhyThereIsNone)
{
    // The message names the first escape that cannot be decoded, not simply the first one. In
    // ok%C3%A9-then%E9 the pair C3 A9 is a valid character, so the lone E9 is blamed. C0 AF would
    // be an overlong form of '/', which UTF-8 forbids, so a slash cannot be smuggled in that way.
    const struct {
        const char16_t* url;
        const char* reason; // empty: the path is required without a failure
    } cases[] = {
        {u"file:///data/a%ZZ.qx", ""},
        {u"file:///data/bad%FF.qx", "the file URL's escape %FF stands for no character"},
        {u"file:///data/ok%C3%A9-then%E9.qx", "the file URL's escape %E9 stands for no character"},
        {u"file:///data/cut%C3(.qx", "the file URL's escape %C3 stands for no character"},
        {u"file:///data/overlong%C0%AF.qx", "the file URL's escape %C0 stands for no character"},
        {u"file:///data/zero%00.qx", "the file URL's path holds a zero character (%00)"},
        {u"file://otherhost/data/a.qx", "a file URL names a file of this machine, not of the host \"otherhost\""},
        {u"file:relative/a.qx", "the file URL names no absolute path"},
        {u"http://example.test/a.qx", "not a file URL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8Lossy(c.url));
        const Url url{W(c.url)};
        // Either outcome is checked against the table: a path returned where a reason was expected
        // fails on the first comparison, and a refusal where none was expected fails in the
        // handler.
        try {
            const WideString path = url.RequireLocalPath();
            EXPECT_EQ(std::string(c.reason), "") << Utf16ToUtf8Lossy(path.View());
            EXPECT_EQ(path, url.GetLocalPath());
        } catch (const CIOException& refused) {
            EXPECT_EQ(Utf16ToUtf8Lossy(refused.GetReason().View()), c.reason);
            EXPECT_TRUE(url.GetLocalPath().IsEmpty());
        }
    }
    // The slash before the letters belongs to the path, which makes it one character longer than
    // the limit.
    const std::u16string tooLong = u"file:///" + std::u16string(Url::kMaxTextLength, u'a');
    EXPECT_THROW(Url(WideString(tooLong)).RequireLocalPath(), CIOException);
}

TEST(Url, LocalPathLongerThanTheLimitComesOutEmpty)
{
    // The path has exactly the permitted length, slash included. The URL is seven characters
    // longer still, so the limit applies to the decoded path and not to the URL's own text.
    const std::u16string fits = u"/" + std::u16string(Url::kMaxTextLength - 1, u'a');
    EXPECT_EQ(Url(WideString(u"file://" + fits)).GetLocalPath(), WideString(fits));
    EXPECT_TRUE(Url(WideString(u"file://" + fits + u"a")).GetLocalPath().IsEmpty());
}

struct CombineCase {
    const char16_t* base;
    const char16_t* relative;
    const char16_t* combined;
};

TEST(Url, CombineResolvesAgainstTheBaseAndKeepsEscapes)
{
    // A relative text with a scheme of its own replaces the base untouched, even its "./".
    // Otherwise the last segment of the base path is dropped and the dot segments are resolved:
    // ./sub/./x/../y.qx under /dir/page.html gives /dir/sub/y.qx, and surplus ".." steps stop at
    // the root. An empty relative text keeps the base's query but loses its anchor. Backslashes
    // become slashes, while escapes stay encoded, so %2F does not turn into a separator.
    const CombineCase cases[] = {
        {u"", u"b.qx", u"b.qx"},
        {u"file:///home/dir/a.qx", u"b.qx", u"file:///home/dir/b.qx"},
        {u"http://example.test/dir/page.html", u"show.qx", u"http://example.test/dir/show.qx"},
        {u"http://example.test/dir/page.html", u"http://other.test/x.qx", u"http://other.test/x.qx"},
        {u"http://example.test/dir/page.html", u"HTTP://other.test/./x.qx", u"HTTP://other.test/./x.qx"},
        {u"http://example.test/dir/page.html", u"../up.qx", u"http://example.test/up.qx"},
        {u"http://example.test/dir/page.html", u"../../../up.qx", u"http://example.test/up.qx"},
        {u"http://example.test/dir/page.html", u"./sub/./x/../y.qx", u"http://example.test/dir/sub/y.qx"},
        {u"http://example.test/dir/page.html", u"/root.qx", u"http://example.test/root.qx"},
        {u"http://example.test/dir/page.html", u"//cdn.test/x.qx", u"http://cdn.test/x.qx"},
        {u"https://example.test/dir/page.html?q=1#top", u"", u"https://example.test/dir/page.html?q=1"},
        {u"https://example.test/dir/page.html?q=1", u"?q=2", u"https://example.test/dir/page.html?q=2"},
        {u"https://example.test/dir/page.html", u"#part", u"https://example.test/dir/page.html#part"},
        {u"http://example.test", u"a.qx", u"http://example.test/a.qx"},
        {u"http://example.test/dir/", u"media\\clip.mp3", u"http://example.test/dir/media/clip.mp3"},
        {u"http://example.test/dir/", u"My%20Show.qx", u"http://example.test/dir/My%20Show.qx"},
        {u"http://example.test/dir/", u"a%2Fb.qx", u"http://example.test/dir/a%2Fb.qx"},
        {u"http://example.test/dir/", u"Sch\u00F6n.qx", u"http://example.test/dir/Sch\u00F6n.qx"},
        {u"file:///home/dir/a.qx", u"../b%23c.qx", u"file:///home/b%23c.qx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8Lossy(c.base) + " + " + Utf16ToUtf8Lossy(c.relative));
        EXPECT_EQ(Url::CombineUrlText(W(c.base), W(c.relative)), W(c.combined));
        // Both entry points must give the same text.
        EXPECT_EQ(Url::Combine(W(c.base), W(c.relative)).ToString(), W(c.combined));
    }
}

TEST(Url, CombineFallsBackToTheRelativeTextWhenItCannotCombine)
{
    // These bases cannot be resolved against: two have no scheme, mailto has no hierarchical path,
    // and a scheme may not start with a digit.
    const CombineCase cases[] = {
        {u"not a url", u"b.qx", u"b.qx"},
        {u"/home/dir/a.qx", u"b.qx", u"b.qx"},
        {u"mailto:someone", u"b.qx", u"b.qx"},
        {u"1http://example.test/", u"b.qx", u"b.qx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8Lossy(c.base));
        EXPECT_EQ(Url::CombineUrlText(W(c.base), W(c.relative)), W(c.combined));
    }
    // The name alone fills the limit, so putting the base before it would exceed it; the relative
    // text comes back uncut.
    const std::u16string longName(Url::kMaxTextLength, u'n');
    EXPECT_EQ(Url::CombineUrlText(W(u"http://example.test/"), WideString(longName)), WideString(longName));
}

TEST(Url, CopiesShareTheirText)
{
    const Url url(W(u"http://example.test/a.qx"));
    const Url copy = url;
    // Copying a Url and asking for its text must both share one buffer instead of duplicating the
    // characters.
    EXPECT_TRUE(copy.ToString().SharesBufferWith(url.ToString()));
}

} // namespace
