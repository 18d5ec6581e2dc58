/*
 * Checks that opening a capture device asks for consent before it even looks for one. Each case
 * fills a temporary directory that stands in for the device directory, sets the consent answer and
 * watches the directory while OpenVideoCapture runs. The result must name the right reason for
 * failing, and the watch must show whether the directory was opened. The cases all end without an
 * opened device, so no camera is needed.
 */
#include "Core/Video/VideoCapture.h"

#include "Core/Video/CaptureConsent.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Tells whether anyone opened a directory (listing it opens it).
class DirectoryOpenWatch {
public:
    // Non-blocking, so that WasOpened can empty the queue and return at once when no event is
    // waiting.
    explicit DirectoryOpenWatch(const std::filesystem::path& directory)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ < 0 || inotify_add_watch(fd_, directory.c_str(), IN_OPEN) < 0)
            ADD_FAILURE() << "no inotify watch: " << errno;
    }
    ~DirectoryOpenWatch()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    // A copy would close the same descriptor twice.
    DirectoryOpenWatch(const DirectoryOpenWatch&) = delete;
    DirectoryOpenWatch& operator=(const DirectoryOpenWatch&) = delete;

    // Reading removes the events, so a second call reports only what was opened since the first.
    bool WasOpened() const
    {
        // The records are read in place through an inotify_event pointer, so the buffer needs that
        // type's alignment.
        alignas(inotify_event) char events[4096];
        bool opened = false;
        for (;;) {
            const ssize_t got = read(fd_, events, sizeof(events));
            // An empty queue makes read return -1, which is the normal way out of the loop.
            if (got <= 0)
                return opened;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                opened = opened || (event->mask & IN_OPEN) != 0;
                // Records vary in size: the header is followed by len bytes of name, which is 0
                // for the directory itself.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd_;
};

// AnswerAllowed takes no arguments, so the tests set its answer through this variable.
bool g_allowed = false;

bool AnswerAllowed()
{
    return g_allowed;
}

enum class Contents { Nothing, PlainFile, NonVideoDevice };

struct CaptureCase {
    const char* name;
    bool allowed;
    Contents contents;
    CaptureOpenStatus status;
    // Whether the device directory was looked at.
    bool looked;
};

void PrintTo(const CaptureCase& capture, std::ostream* out)
{
    *out << capture.name;
}

class VideoCaptureConsent : public testing::TestWithParam<CaptureCase> {
protected:
    // The installed query is shared by the whole process, so the previous one is kept and put back
    // in TearDown.
    void SetUp() override { saved_ = InstallCaptureConsentQuery(&AnswerAllowed); }
    void TearDown() override { InstallCaptureConsentQuery(saved_); }

private:
    CaptureConsentQuery saved_ = nullptr;
};

TEST_P(VideoCaptureConsent, OpensOnlyWithConsentAndADevice)
{
    const CaptureCase& capture = GetParam();
    TempDirectory devices;
    if (capture.contents == Contents::PlainFile)
        devices.WriteFile("video0", "not a device");
    // A real character device under a video name: it passes the search, and only opening it as a
    // video device fails.
    if (capture.contents == Contents::NonVideoDevice)
        std::filesystem::create_symlink("/dev/null", devices.FilePath("video0"));
    g_allowed = capture.allowed;
    // Created after the directory is filled, since writing video0 would itself count as an open.
    DirectoryOpenWatch watch(devices.GetPath());

    Media::MediaSource source;
    const CaptureOpenResult result = OpenVideoCapture(source, devices.GetPath().string());

    EXPECT_EQ(result.status, capture.status);
    EXPECT_FALSE(result.IsOpened());
    EXPECT_NE(result.reason, "");
    EXPECT_EQ(watch.WasOpened(), capture.looked);
    // Only in this case was a device chosen and handed to the source. Otherwise the path stays
    // empty and the source must not be marked as failed.
    const bool tried = capture.status == CaptureOpenStatus::DeviceFailed;
    EXPECT_EQ(result.devicePath, tried ? devices.FilePath("video0").string() : "");
    EXPECT_EQ(source.HasFailed(), tried) << source.GetError();
}

INSTANTIATE_TEST_SUITE_P(Cases, VideoCaptureConsent,
    testing::Values(CaptureCase{"RefusedWithoutLooking", false, Contents::NonVideoDevice, CaptureOpenStatus::NotAllowed, false},
        CaptureCase{"RefusedWithoutDevices", false, Contents::Nothing, CaptureOpenStatus::NotAllowed, false},
        CaptureCase{"AllowedWithoutDevices", true, Contents::Nothing, CaptureOpenStatus::NoDevice, true},
        CaptureCase{"AllowedWithAPlainFile", true, Contents::PlainFile, CaptureOpenStatus::NoDevice, true},
        CaptureCase{"AllowedWithANonVideoDevice", true, Contents::NonVideoDevice, CaptureOpenStatus::DeviceFailed, true}),
    [](const testing::TestParamInfo<CaptureCase>& info) { return std::string(info.param.name); });

TEST(VideoCaptureConsentQuery, WithoutAQuestionTheAnswerIsNo)
{
    const CaptureConsentQuery saved = InstallCaptureConsentQuery(nullptr);
    EXPECT_FALSE(IsVideoCaptureAllowed());
    g_allowed = true;
    // Installing returns the query it replaces, here the null one set above.
    EXPECT_EQ(InstallCaptureConsentQuery(&AnswerAllowed), nullptr);
    EXPECT_TRUE(IsVideoCaptureAllowed());
    // g_allowed may stay true, since every parameterized case sets it before opening.
    InstallCaptureConsentQuery(saved);
}

} // namespace
