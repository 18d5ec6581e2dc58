/*
 * Checks what the client reads about its machine, namely the system name and version, memory,
 * OpenGL texts and extensions and the display mode, and the text file that capabilities are
 * exported to. The expected values come from the running system where possible, such as uname for
 * the name; elsewhere the tests set only bounds. The OpenGL tests share a fixture that switches to
 * software rendering first. The export tests go through a handle in the order create, write lines,
 * close, and use kNoCapabilitiesFile as the handle of a failed create.
 */
#include "Client/Support/CapabilitiesFile.h"
#include "Client/Support/OpenGLInfo.h"
#include "Client/Support/SystemChecks.h"

#include "Platform/GL/GLContext.h"
#include "Platform/System/OperatingSystem.h"
#include "tests/support/GLTestSupport.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/utsname.h>

namespace {

TEST(SystemChecks, TheSystemNameIsTheKernelsOwnNeverAWindowsVersion)
{
    struct utsname names {};
    ASSERT_EQ(uname(&names), 0);
    char name[256];
    EXPECT_TRUE(GetWindowsVersionName(sizeof name, name));
    // The expected name is the kernel name, one space and the release, as uname reports them.
    EXPECT_EQ(std::string(name), std::string(names.sysname) + " " + names.release);
    EXPECT_EQ(std::string(name).find("WIN"), std::string::npos);
    EXPECT_EQ(std::string(name).find("Windows"), std::string::npos);
}

TEST(SystemChecks, AShortBufferGetsACutNameThatIsStillEnded)
{
    const std::string full = OperatingSystemName();
    ASSERT_GT(full.size(), 3u);
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // A size of 4 leaves room for three characters and the terminating zero, so buffer[3] is the
    // last byte that may change and buffer[4] must still hold its 'x'.
    GetWindowsVersionName(4, buffer);
    EXPECT_EQ(std::string(buffer), full.substr(0, 3));
    EXPECT_EQ(buffer[4], 'x') << "wrote past the size given";
    char untouched = 'x';
    // With a size of 0 there is no room even for the terminator, so nothing at all may be written.
    GetWindowsVersionName(0, &untouched);
    EXPECT_EQ(untouched, 'x');
}

TEST(SystemChecks, MemoryFiguresAreWholeByteCounts)
{
    MemoryStatus status;
    ASSERT_TRUE(ReadMemoryStatus(status));
    // The bound is 67,108,864, or 64 MiB in bytes. A count in the wrong unit would tend to fall
    // below it: 16 GiB given in KiB is just 16,777,216.
    EXPECT_GT(status.totalPhysicalBytes, 64u << 20);
    EXPECT_LE(status.freePhysicalBytes, status.totalPhysicalBytes);
    OperatingSystemVersion version;
    ASSERT_TRUE(ReadOperatingSystemVersion(version));
    EXPECT_FALSE(version.machine.empty());
}

class OpenGLProbe : public ::testing::Test {
protected:
    // Software rendering is selected before a test opens its first context.
    void SetUp() override { UseSoftwareGL(); }
};

TEST_F(OpenGLProbe, ReadsTheDriversTextsWithTheLayersExtension)
{
    OpenGLInfo info;
    info.Query();
    EXPECT_FALSE(info.GetVendor().empty());
    EXPECT_FALSE(info.GetVersion().empty());
    EXPECT_FALSE(info.GetRenderer().empty());
    EXPECT_TRUE(info.HasExtension("GL_WIN_swap_hint"));
    EXPECT_TRUE(info.HasExtensions("GL_EXT_bgra GL_WIN_swap_hint GL_ARB_multitexture"));
    EXPECT_TRUE(CheckOpenGLExtensions("GL_EXT_bgra GL_WIN_swap_hint GL_ARB_multitexture"));
    EXPECT_TRUE(IsOpenGLVendor(info.GetVendor()));
    EXPECT_FALSE(IsOpenGLVendor("Microsoft Corporation"));
    // Clear drops everything Query read, so a lookup fails afterwards even for a name that was
    // found just before.
    info.Clear();
    EXPECT_TRUE(info.GetVendor().empty());
    EXPECT_TRUE(info.GetExtensions().empty());
    EXPECT_FALSE(info.HasExtension("GL_WIN_swap_hint"));
}

TEST_F(OpenGLProbe, ExtensionsMatchWholeWordsOnly)
{
    OpenGLInfo info;
    info.Query();
    ASSERT_TRUE(info.HasExtension("GL_ARB_multitexture"));
    struct Case {
        const char* names;
        bool expected;
    };
    // Every name in the list must be present as a whole word in the same case. Extra spaces
    // between or around names are skipped, one unknown name fails the whole list, and a list
    // without names is false and not trivially true.
    const Case cases[] = {
        {"GL_ARB_multitexture", true},
        {"GL_ARB_multi", false},
        {"GL_ARB_multitexture_more", false},
        {"gl_arb_multitexture", false},
        {"GL_EXT_bgra  GL_ARB_multitexture", true},
        {" GL_EXT_bgra ", true},
        {"GL_EXT_bgra GL_NO_such_extension GL_ARB_multitexture", false},
        {"", false},
        {"   ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(info.HasExtensions(c.names), c.expected) << '"' << c.names << '"';
    EXPECT_FALSE(info.HasExtension(""));
}

TEST_F(OpenGLProbe, BitCountsAndTheCallersContextSurviveTheProbe)
{
    EXPECT_GT(OpenGLInfo::GetDepthBits(), 0);
    EXPECT_GE(OpenGLInfo::GetIndexBits(), 0);

    // Opened and made current before Query runs, so the checks below show that Query hands the
    // thread back with the same context current.
    GLContext mine(GLTarget::Headless(4, 4));
    ASSERT_TRUE(mine.Open());
    OpenGLInfo info;
    info.Query();
    EXPECT_FALSE(info.GetVendor().empty());
    EXPECT_TRUE(mine.IsCurrentOnThisThread()) << "the probe left the caller's context released";
    EXPECT_EQ(GLContext::CurrentOnThisThread(), &mine);
}

TEST(CapabilitiesFile, LinesEndInCarriageReturnAndLineFeedAndACleanCloseIsTrue)
{
    TempDirectory directory;
    const auto path = directory.FilePath("VideoCardCapabilities.txt");
    // The older text has 40 characters and the new content 23 bytes, so a create that did not
    // empty the file would leave a tail behind and fail the comparison.
    directory.WriteFile("VideoCardCapabilities.txt", "an older export, longer than the new one");
    const CapabilitiesFileHandle file = CreateCapabilitiesFile(path.c_str());
    ASSERT_NE(file, kNoCapabilitiesFile);
    EXPECT_TRUE(WriteLine(file, "OpenGL Vendor: Mesa"));
    EXPECT_TRUE(WriteLine(file, ""));
    EXPECT_TRUE(CloseCapabilitiesFile(file));
    EXPECT_EQ(TempDirectory::ReadFile(path), "OpenGL Vendor: Mesa\r\n\r\n");
}

TEST(CapabilitiesFile, FailuresAreFalse)
{
    TempDirectory directory;
    EXPECT_EQ(CreateCapabilitiesFile(directory.FilePath("no/such/dir.txt").c_str()), kNoCapabilitiesFile);
    EXPECT_EQ(CreateCapabilitiesFile(""), kNoCapabilitiesFile);
    EXPECT_FALSE(WriteLine(kNoCapabilitiesFile, "x"));
    EXPECT_FALSE(CloseCapabilitiesFile(kNoCapabilitiesFile));
    // A full device: the line cannot be written.
    const CapabilitiesFileHandle full = CreateCapabilitiesFile("/dev/full");
    // Opening the device can fail where it does not exist, and the check is then skipped. Where it
    // opens, its writes fail for lack of space, and WriteLine has to report that itself and not
    // leave it to the close.
    if (full != kNoCapabilitiesFile) {
        EXPECT_FALSE(WriteLine(full, "x"));
        CloseCapabilitiesFile(full);
    }
}

}  // namespace

namespace {

TEST(DisplayModeCheck, TheScreensSizeAndDepthWhenThereIsADisplay)
{
    const char* display = std::getenv("DISPLAY");
    DisplayMode mode;
    // Without a DISPLAY value, or with an empty one, the only thing to check is that the query
    // fails cleanly.
    if (!display || !*display) {
        EXPECT_FALSE(GetDisplayMode(mode));
        return;
    }
    ASSERT_TRUE(GetDisplayMode(mode));
    EXPECT_GT(mode.width, 0);
    EXPECT_GT(mode.height, 0);
    EXPECT_GE(mode.bitsPerPixel, 8);
    EXPECT_FALSE(mode.deviceName.empty());
    DisplayMode none;
    // Names a display number that no server is expected to serve, so the failure to connect must
    // come back as false.
    EXPECT_FALSE(ReadDisplayMode(none, ":9999"));
}

}  // namespace
