/*
 * Fills a temporary directory with device links and plain files and checks which path
 * Media::FindFirstCaptureDevice returns. An entry counts only when its name is "video" followed by
 * a usable number and it is a device; the lowest number wins, and an empty string means none was
 * found.
 */
#include "Platform/Media/CaptureDevice.h"

#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// An entry of a device directory: a character device (a link to
// /dev/null) or a plain file.
struct Entry {
    const char* name;
    bool device;
};

struct FindCase {
    const char* name;
    std::vector<Entry> entries;
    // Empty: no device found.
    const char* found;
};

void PrintTo(const FindCase& find, std::ostream* out)
{
    *out << find.name;
}

// The order is by number, not by name: video2 must win although video10 sorts before it as text. A
// number too large for a signed 64-bit integer drops its entry without hiding video7.
class FindFirstCaptureDevice : public testing::TestWithParam<FindCase> {};

TEST_P(FindFirstCaptureDevice, TakesTheLowestNumberedVideoDevice)
{
    TempDirectory directory;
    for (const Entry& entry : GetParam().entries) {
        // A link to /dev/null resolves to a character device, so the test needs no camera and no
        // right to create device nodes.
        if (entry.device)
            std::filesystem::create_symlink("/dev/null", directory.FilePath(entry.name));
        else
            directory.WriteFile(entry.name, "not a device");
    }
    const std::string found = Media::FindFirstCaptureDevice(directory.GetPath().string());
    // Dereferencing found looks at its first character, so "" stays an empty expectation and does
    // not turn into the directory's own path.
    const std::string expected = *GetParam().found ? directory.FilePath(GetParam().found).string() : "";
    EXPECT_EQ(found, expected);
}

INSTANTIATE_TEST_SUITE_P(Directories, FindFirstCaptureDevice,
    testing::Values(FindCase{"Empty", {}, ""},
        FindCase{"OneDevice", {{"video0", true}}, "video0"},
        FindCase{"LowestNumberNotFirstName", {{"video10", true}, {"video2", true}, {"video11", true}}, "video2"},
        FindCase{"PlainFilesAreNoDevices", {{"video0", false}, {"video3", true}}, "video3"},
        FindCase{"OnlyPlainFiles", {{"video0", false}}, ""},
        FindCase{"OtherNamesAreIgnored",
            {{"video", true}, {"videoX", true}, {"video1a", true}, {"vbi0", true}, {"xvideo0", true}, {"video-1", true}},
            ""},
        FindCase{"NumberTooLargeIsIgnored", {{"video99999999999999999999", true}, {"video7", true}}, "video7"}),
    [](const testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

// Neither a missing path nor a plain file in the directory's place may raise an error; both count
// as having no device.
TEST(FindFirstCaptureDeviceDirectory, AMissingDirectoryHasNoDevice)
{
    TempDirectory directory;
    EXPECT_EQ(Media::FindFirstCaptureDevice(directory.FilePath("missing").string()), "");
    directory.WriteFile("file", "not a directory");
    EXPECT_EQ(Media::FindFirstCaptureDevice(directory.FilePath("file").string()), "");
}

} // namespace
