/*
 * Checks which URLs a page may make the control load or open. For a presentation the page's URL is
 * used twice: to choose the base that a relative name is joined to, and to classify the page,
 * which decides whether files are allowed. Keeping the two apart matters because a page without a
 * URL has a local base but no right to local files. Separate tests cover the stricter rule for
 * navigation and the building of a directory's file URL.
 */
#include "Client/Control/ControlUrlPolicy.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Meant for trace messages only: each unit is cut to a char, which keeps ASCII and garbles the
// rest.
std::string Narrow(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

struct PresentationCase {
    std::u16string page;
    std::u16string url;
    // The resolved URL, or empty when it is refused.
    std::u16string expected;
};

TEST(ControlUrlPolicyTest, PresentationsComeFromTheWebOrFromTheLocalPagesOwnMachine)
{
    // In "../../a.qx" the extra steps upwards stop at the root of the host. "//other.test/a.qx"
    // takes its scheme from the page and so stays on the web. Scheme names are compared without
    // regard to case, so "FILE:" is refused like "file:". A local page may load files, but "rfile"
    // and "smb" remain closed to it.
    const PresentationCase cases[] = {
        {u"http://example.test/page/index.html", u"show.qx", u"http://example.test/page/show.qx"},
        {u"http://example.test/page/index.html", u"https://other.test/a.qx", u"https://other.test/a.qx"},
        {u"https://example.test/", u"../../a.qx", u"https://example.test/a.qx"},
        {u"file:///home/user/page.html", u"show.qx", u"file:///home/user/show.qx"},
        {u"file:///home/user/page.html", u"http://example.test/a.qx", u"http://example.test/a.qx"},
        // A network page never reaches the viewer's files, by any path.
        {u"http://example.test/index.html", u"file:///etc/passwd", u""},
        {u"http://example.test/index.html", u"FILE:///etc/passwd", u""},
        {u"http://example.test/index.html", u"rfile:///etc/passwd", u""},
        {u"https://example.test/index.html", u"file://localhost/etc/passwd", u""},
        // Nor anything but the web's schemes.
        {u"http://example.test/index.html", u"javascript:alert(1)", u""},
        {u"http://example.test/index.html", u"ftp://example.test/a.qx", u""},
        {u"http://example.test/index.html", u"data:application/octet-stream,x", u""},
        {u"file:///home/user/page.html", u"rfile:///etc/passwd", u""},
        {u"file:///home/user/page.html", u"smb://server/share/a.qx", u""},
        {u"http://example.test/index.html", u"//other.test/a.qx", u"http://other.test/a.qx"},
        {u"http://example.test/index.html", u"http://example.test/a\n.qx", u""},
        {u"http://example.test/index.html", u"", u""},
        // A page without a URL is a stranger: only the web, never files.
        {u"", u"http://example.test/a.qx", u"http://example.test/a.qx"},
        {u"", u"file:///etc/passwd", u""},
        {u"about:blank", u"file:///etc/passwd", u""},
    };
    for (const PresentationCase& c : cases) {
        SCOPED_TRACE(Narrow(c.page) + " + " + Narrow(c.url));
        const std::optional<std::u16string> resolved =
            ResolvePresentationUrl(ChooseBaseUrl(c.page, u"file:///opt/tuvik/"), c.url, ClassifyPage(c.page));
        // An empty expectation stands for refusal, as no accepted URL in the table is empty.
        EXPECT_EQ(resolved.value_or(u""), c.expected);
    }
}

TEST(ControlUrlPolicyTest, TheLibraryDirectoryIsTheBaseOnlyOfAPageWithoutAUrl)
{
    // The second argument is only a fallback: as soon as the page has a URL, it is the base.
    EXPECT_EQ(ChooseBaseUrl(u"", u"file:///opt/tuvik/"), u"file:///opt/tuvik/");
    EXPECT_EQ(ChooseBaseUrl(u"http://example.test/x.html", u"file:///opt/tuvik/"), u"http://example.test/x.html");
    // And a relative name from such a page does not reach into it.
    EXPECT_FALSE(ResolvePresentationUrl(ChooseBaseUrl(u"", u"file:///opt/tuvik/"), u"libQxengine.so",
                                        ClassifyPage(u"")));
}

TEST(ControlUrlPolicyTest, OnlyWebUrlsWithAHostAreNavigable)
{
    const std::pair<const char16_t*, bool> cases[] = {
        {u"http://example.test/", true},
        {u"HTTPS://example.test/a?b#c", true},
        {u"javascript:alert(document.cookie)", false},
        {u"vbscript:msgbox", false},
        {u"file:///etc/passwd", false},
        {u"mailto:someone@example.test", false},
        {u"http:relative", false},
        {u"http://", false},
        {u"/local/path", false},
        {u"http://example.test/\r\nHeader: x", false},
        {u"", false},
    };
    for (const auto& [url, web] : cases)
        EXPECT_EQ(IsWebUrl(url), web) << Narrow(url);
}

TEST(ControlUrlPolicyTest, DirectoryUrlsAreEscaped)
{
    // A closing slash is added only if it is missing, so that a name joined to the URL lands
    // inside the directory. An unescaped "#" would begin a fragment and cut off the rest of the
    // path, hence "%23".
    EXPECT_EQ(DirectoryFileUrl("/opt/tuvik"), u"file:///opt/tuvik/");
    EXPECT_EQ(DirectoryFileUrl("/a b/#c/"), u"file:///a%20b/%23c/");
}

} // namespace
