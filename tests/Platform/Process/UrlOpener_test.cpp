/*
 * Checks which addresses count as web URLs and that an accepted one reaches the opener program
 * unchanged, as a single argument. The second test puts a script in the opener's place that writes
 * its arguments to a file, then waits for that file and compares it.
 */
#include "Platform/Process/UrlOpener.h"

#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

struct UrlCase {
    const char* url;
    bool openable;
};

TEST(UrlOpener, OpensOnlyHttpAndHttpsAddressesWithAHostAndNoBlanks)
{
    const UrlCase cases[] = {
        {"http://www.tuvik.example/", true},
        {"https://www.tuvik.example/client/error/clienterrorhelp.php3?lang=en&vers=2.0.0.1&id=80044E2C", true},
        {"HTTPS://WWW.TUVIK.EXAMPLE", true},
        {"https://host.example/a;b$(touch%20x)`id`", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://host.example/", false},
        {"mailto:someone@host.example", false},
        {"www.tuvik.example", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"http:host.example", false},
        {"https://host.example/with space", false},
        {"https://host.example/\ttab", false},
        {"https://host.example/\nline", false},
        {"https://host.example/\x7f", false},
        {" https://host.example/", false},
        {"-https://host.example/", false},
        {"", false},
    };
    for (const UrlCase& entry : cases)
        EXPECT_EQ(IsOpenableWebUrl(entry.url), entry.openable) << entry.url;
}

TEST(UrlOpener, HandsTheAddressToTheOpenerAsItsOneArgument)
{
    TempDirectory directory;
    const std::string out = directory.FilePath("arguments").string();
    const std::string marker = directory.FilePath("x").string();
    // An opener that writes down each argument it was given.
    const std::filesystem::path opener = directory.WriteFile(
        "opener", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + out + "'\n");
    // The script needs the execute bit to be started as a program.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);

    const std::string url = "https://host.example/a;b$(touch%20" + marker + ")";
    ASSERT_TRUE(OpenWebUrl(url, opener.string()));
    // The shell creates the file before printf fills it, so the wait is for the line end and not
    // for the file.
    ASSERT_TRUE(WaitUntil([&] { return TempDirectory::ReadFile(out).find('\n') != std::string::npos; }));
    EXPECT_EQ(TempDirectory::ReadFile(out), "[" + url + "]\n");
    EXPECT_FALSE(std::filesystem::exists(marker));

    // Refused in turn for the scheme, the empty opener path and an opener that does not exist.
    EXPECT_FALSE(OpenWebUrl("file:///etc/passwd", opener.string()));
    EXPECT_FALSE(OpenWebUrl("https://host.example/", ""));
    EXPECT_FALSE(OpenWebUrl("https://host.example/", directory.FilePath("missing").string()));
}

} // namespace
