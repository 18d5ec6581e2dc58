/*
 * Drives the file streams and the buffers layered over them, checking results, exceptions and the
 * exact request sizes that reach the stream below. File tests create their inputs in a
 * TempDirectory and pass paths on as UTF-16 through WidePath, while most buffering tests put a
 * scripted stream in place of the file and look at what it recorded. Several tests keep the
 * streams in an inner scope, because the result to check is the one left after the destructors
 * have run.
 */
#include "Common/Code/TuvikException.h"
#include "IO/BufferedReader.h"
#include "IO/BufferedWriter.h"
#include "IO/FileInputStream.h"
#include "IO/FileOutputSink.h"
#include "Common/Code/Utf8.h"
#include "tests/support/ScriptedStreams.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace {

// Each UTF-8 byte becomes one UTF-16 unit, which is right for ASCII only: the two bytes C3 B6
// would come out as two characters, not one. Tests with other names therefore append them as a
// WideString instead of sending them through here.
WideString WidePath(const std::filesystem::path& path)
{
    const std::u8string utf8 = path.u8string();
    std::u16string wide;
    // Test paths are plain ASCII unless a test says otherwise.
    for (const char8_t c : utf8)
        wide += static_cast<char16_t>(c);
    return WideString(wide);
}

std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    // The i / 251 term keeps the pattern from repeating every 256 bytes: index 0 gives 0, but
    // index 256 gives (1792 + 1) & 0xFF = 1. A block that is lost, doubled or swapped at a refill
    // thus shows up in a comparison.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

TEST(FileInputStream, ReadsSeeksAndEndsWithZero)
{
    TempDirectory dir;
    const auto path = dir.WriteFile("data.bin", "0123456789");
    FileInputStream file(WidePath(path));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetSize(), 10);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 4), 4);
    // Seek answers 0 for success, not the new position. Three back from the end of ten bytes is
    // index 7, so the request for 16 comes back short with "789".
    EXPECT_EQ(file.Seek(kSeekFromEnd, -3), 0);
    EXPECT_EQ(file.Read(buffer, 16), 3);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(file.Read(buffer, 16), 0);
    EXPECT_EQ(file.Seek(kSeekFromStart, 1), 0);
    // Position 1 plus 1 is 2, which is why the next byte read is '2'.
    EXPECT_EQ(file.Seek(kSeekFromCurrent, 1), 0);
    EXPECT_EQ(file.Read(buffer, 1), 1);
    EXPECT_EQ(buffer[0], '2');
    // Tell gives -1 even while the file is open and has a position, so callers cannot use it to
    // remember a place.
    EXPECT_EQ(file.Tell(), -1);
    EXPECT_THROW(file.Seek(kSeekFromStart, -1), CIOException);
    EXPECT_THROW(file.Seek(9, 0), CIOException);

    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_THROW(file.Read(buffer, 1), CIOException);
    EXPECT_THROW(file.Seek(kSeekFromStart, 0), CIOException);
    // Closing twice is allowed, unlike reading or seeking after the close.
    EXPECT_NO_THROW(file.Close());
}

TEST(FileInputStream, RefusesWhatIsNoReadableFile)
{
    TempDirectory dir;
    EXPECT_THROW(FileInputStream(WidePath(dir.FilePath("missing.qx"))), CIOException);
    EXPECT_THROW(FileInputStream(WidePath(dir.GetPath())), CIOException);
    // The braces matter: with parentheses this statement would declare a function called
    // WideString and construct no stream at all.
    EXPECT_THROW(FileInputStream{WideString()}, CIOException);
}

// Far beyond any healthy run; it only turns a hang into a failure.
constexpr auto kHangGuard = std::chrono::seconds(60);

// The reason the opening was refused with, "opened" when it was not. It
// runs on a thread of its own: should it wait on the pipe, the test fails
// rather than hangs, and then opens the pipe's other end to release it.
template <typename Opening>
std::string RefusalOf(const Opening& opening, const std::filesystem::path& path)
{
    // The promise and the callable are captured by reference, so both ways out of this function
    // join the thread before these locals go away.
    std::promise<std::string> reason;
    std::future<std::string> told = reason.get_future();
    std::thread opener([&] {
        try {
            opening();
            reason.set_value("opened");
        } catch (const CIOException& refused) {
            // Only CIOException is turned into a reason. Any other exception would leave the
            // thread's function and end the whole test program.
            reason.set_value(Utf16ToUtf8Lossy(refused.GetReason().View()));
        }
    });
    if (told.wait_for(kHangGuard) != std::future_status::ready) {
        // Opening a pipe for both reading and writing does not block on Linux and supplies both
        // ends, so it releases a stuck reader as well as a stuck writer. The descriptor is held
        // until the join, so the other end stays present while the opener wakes up.
        const int end = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        opener.join();
        if (end >= 0)
            ::close(end);
        return "waited on the pipe";
    }
    opener.join();
    return told.get();
}

// Nothing is waited on and nothing is read or written: a pipe nobody
// writes or reads, a socket file, a device are each refused at once, by
// the reader and the writer alike, and a folder is told as one.
TEST(FileInputStream, APipeASocketOrADeviceIsRefusedAtOnceAndAFolderIsNamed)
{
    TempDirectory dir;
    const std::filesystem::path pipe = dir.FilePath("pipe.qx");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::filesystem::path socketFile = dir.FilePath("socket.qx");
    const BoundUnixSocket socket(socketFile);
    ASSERT_TRUE(socket.IsBound());
    // The link is expected to be refused for what it points to, so the kind of file has to be
    // judged after following links.
    std::filesystem::create_symlink(pipe, dir.FilePath("link-to-pipe.qx"));
    // One reason per path serves both classes: reader and writer have to word the refusal alike,
    // and only the folder has a wording of its own.
    const struct {
        std::filesystem::path path;
        const char* reason;
    } cases[] = {
        {pipe, "not a regular file"},
        {socketFile, "not a regular file"},
        {dir.FilePath("link-to-pipe.qx"), "not a regular file"},
        {"/dev/null", "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {dir.GetPath(), "is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(RefusalOf([&] { FileInputStream file(WidePath(c.path)); }, c.path), c.reason);
        EXPECT_EQ(RefusalOf([&] { FileOutputSink sink(WidePath(c.path)); }, c.path), c.reason);
    }
    // The pipe passed here is opened only if the wait runs out; the path under test does not exist
    // and has no other end to open.
    EXPECT_EQ(RefusalOf([&] { FileInputStream file(WidePath(dir.FilePath("missing.qx"))); }, pipe),
              "no such file or directory");
}

TEST(FilePaths, CrossToTheSystemAsUtf8)
{
    TempDirectory dir;
    // The three special characters need two, three and four bytes in UTF-8, and the last is a
    // surrogate pair in UTF-16, so a conversion unit by unit would not produce the right name.
    const std::u16string name = u"Sch\u00F6n \u4E16\U0001F600.qx";
    const WideString full = WidePath(dir.GetPath()) + WideString(u"/") + WideString(name);
    {
        FileOutputSink sink(full);
        sink.Write("utf8", 4);
    }
    // The expected name is spelled as raw bytes: C3 B6, then E4 B8 96, then F0 9F 98 80. This
    // checks the name on disk independently of the conversion being tested.
    EXPECT_EQ(TempDirectory::ReadFile(dir.FilePath("Sch\xC3\xB6n \xE4\xB8\x96\xF0\x9F\x98\x80.qx")), "utf8");
    FileInputStream file(full);
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, 4), 4);
}

TEST(FilePaths, TextThatIsNoUnicodeOrHoldsAZeroIsRefused)
{
    TempDirectory dir;
    // Cut to their low bytes, both would name "bad.qx", which exists.
    dir.WriteFile("bad.qx", "x");
    const WideString base = WidePath(dir.GetPath()) + WideString(u"/");
    // D800 opens a surrogate pair, but a full stop follows, so the text has no valid UTF-8 form.
    const char16_t loneSurrogate[] = {u'b', u'a', u'd', 0xD800, u'.', u'q', u'x'};
    // A system call stops at the zero and would see just "bad.qx". The arrays have no terminator,
    // so their lengths are passed explicitly below.
    const char16_t embeddedZero[] = {u'b', u'a', u'd', u'.', u'q', u'x', 0, u'y'};
    for (const WideString& name : {WideString(loneSurrogate, 7), WideString(embeddedZero, 8)}) {
        EXPECT_THROW(FileInputStream(base + name), CIOException);
        EXPECT_THROW(FileOutputSink(base + name), CIOException);
    }
    // 0x0161 has the low byte 0x61, the letter 'a'. The text is valid Unicode, so it fails simply
    // because no file has that name; only a narrowing conversion would find "bad.qx".
    const char16_t highBytes[] = {u'b', 0x0161, u'd', u'.', u'q', u'x'};
    EXPECT_THROW(FileInputStream(base + WideString(highBytes, 6)), CIOException) << "never read as 'bad.qx'";
}

TEST(FileOutputSink, CreatesOrTruncatesAndFailsWhereNoFileCanBe)
{
    TempDirectory dir;
    const auto path = dir.WriteFile("out.bin", "old contents");
    {
        FileOutputSink sink(WidePath(path));
        EXPECT_EQ(sink.Write("new", 3), 3);
        EXPECT_EQ(sink.Write("", 0), 0);
        sink.Close();
        EXPECT_FALSE(sink.IsOpen());
        EXPECT_THROW(sink.Write("x", 1), CIOException);
    }
    // Without truncation the longer old text would show through as "new contents".
    EXPECT_EQ(TempDirectory::ReadFile(path), "new");
    // Missing parent folders are not created on the way.
    EXPECT_THROW(FileOutputSink(WidePath(dir.FilePath("no/such/dir/out.bin"))), CIOException);
}

TEST(BufferedReader, FillsALargeRequestThroughWholeBufferRefills)
{
    TempDirectory dir;
    // Larger than the 65535-byte buffer, so a single Read has to go on across a refill instead of
    // returning short.
    const std::string bytes = Pattern(100000);
    const auto path = dir.WriteFile("big.bin", bytes);
    FileInputStream file(WidePath(path));
    BufferedReader reader(&file);
    std::string read(100000, '\0');
    EXPECT_EQ(reader.Read(read.data(), 100000), 100000);
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(reader.Read(read.data(), 10), 0);

    TrickleStream counted(bytes);
    BufferedReader countingReader(&counted);
    countingReader.Read(read.data(), 100000);
    // The second refill again asks for a whole buffer, although only 100000 - 65535 = 34465 bytes
    // are still wanted.
    EXPECT_EQ(counted.GetRequests(), (std::vector<int32_t>{65535, 65535}));
}

TEST(BufferedReader, SmallReadsComeFromOneRefillAndDestructionClosesTheInner)
{
    TrickleStream inner(Pattern(1000));
    std::string all;
    {
        BufferedReader reader(&inner);
        char buffer[3];
        // 1000 bytes in threes make 333 full reads and a last one of a single byte, which is the
        // read that meets the end.
        for (int32_t read; (read = reader.Read(buffer, 3)) > 0;)
            all.append(buffer, static_cast<size_t>(read));
        // A request for nothing returns 0 without asking the inner stream, so it adds no entry to
        // the requests checked below.
        EXPECT_EQ(reader.Read(buffer, 0), 0);
    }
    EXPECT_EQ(all, Pattern(1000));
    // One refill holds all the data; the read that meets the end and the one
    // after it each ask once more.
    EXPECT_EQ(inner.GetRequests(), (std::vector<int32_t>{65535, 65535, 65535}));
    // The reader closes its inner stream when destroyed, whereas BufferedWriter leaves its sink
    // open.
    EXPECT_TRUE(inner.WasClosed());
}

TEST(BufferedReader, AppendAddsBehindTheBufferedBytesWhileTheyFit)
{
    TrickleStream inner("");
    BufferedReader reader(&inner);
    reader.Append("ab", 2);
    // Together with "ab" this fills the buffer to exactly kCapacity, so one more byte has to be
    // refused, and the refusal must leave the buffered bytes readable.
    const std::string rest(BufferedReader::kCapacity - 2, 'c');
    reader.Append(rest.data(), static_cast<int32_t>(rest.size()));
    EXPECT_THROW(reader.Append("x", 1), CIOException);
    char buffer[2];
    EXPECT_EQ(reader.Read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "ab");
}

TEST(BufferedWriter, PassesFullBuffersOnAndKeepsTheRestUntilFlush)
{
    RecordingSink sink;
    BufferedWriter writer(&sink);
    const std::string bytes = Pattern(70000);
    EXPECT_EQ(writer.Write(bytes.data(), 70000), 70000);
    // Only the full buffer has gone out so far; the other 70000 - 65535 = 4465 bytes wait for the
    // flush.
    EXPECT_EQ(sink.GetWrites(), (std::vector<int32_t>{65535}));
    writer.Flush();
    EXPECT_EQ(sink.GetWrites(), (std::vector<int32_t>{65535, 4465}));
    EXPECT_EQ(sink.GetBytes(), bytes);
}

TEST(BufferedWriter, BytesTheSinkDidNotTakeStayBuffered)
{
    // This sink takes at most four bytes per write. Each Flush makes one attempt and keeps the
    // remainder, so ten bytes need three calls: "abcd", "efgh", "ij".
    RecordingSink sink(4);
    BufferedWriter writer(&sink);
    writer.Write("abcdefghij", 10);
    writer.Flush();
    EXPECT_EQ(sink.GetBytes(), "abcd");
    writer.Flush();
    writer.Flush();
    EXPECT_EQ(sink.GetBytes(), "abcdefghij");
}

TEST(BufferedWriter, CloseThenDestroyWritesNothingMoreAndRaisesNothing)
{
    TempDirectory dir;
    const auto path = dir.FilePath("written.bin");
    {
        FileOutputSink sink(WidePath(path));
        // Declared after the sink and so destroyed before it, which keeps the writer's pointer
        // valid while its destructor runs.
        BufferedWriter writer(&sink);
        writer.Write("hello", 5);
        writer.Close();
        EXPECT_FALSE(writer.IsOpen());
    }
    EXPECT_EQ(TempDirectory::ReadFile(path), "hello");
}

TEST(BufferedWriter, AFailingSinkSurfacesThroughCloseNeverTheDestructor)
{
    RecordingSink sink;
    {
        BufferedWriter writer(&sink);
        writer.Write("lost", 4);
        sink.SetFailing(true);
        EXPECT_THROW(writer.Close(), CIOException);
        // Leaving the scope flushes again, which fails again, silently.
    }
    RecordingSink unclosed;
    {
        BufferedWriter writer(&unclosed);
        writer.Write("data", 4);
        // With no Close, the destructor's flush is the first to meet the failure. It has to
        // swallow it, since an exception leaving a destructor would normally end the program; a
        // caller who needs to know must call Close.
        unclosed.SetFailing(true);
    }
    EXPECT_EQ(unclosed.GetBytes(), "");
}

TEST(BufferedWriter, DestructorFlushesWhatIsLeft)
{
    RecordingSink sink;
    {
        BufferedWriter writer(&sink);
        writer.Write("tail", 4);
    }
    EXPECT_EQ(sink.GetBytes(), "tail");
    EXPECT_FALSE(sink.WasClosed()) << "the sink belongs to its owner";
}

TEST(BufferedWriter, ASinkThatTakesNothingIsAFailureNotAHang)
{
    RecordingSink sink(0);
    BufferedWriter writer(&sink);
    // More than one buffer holds, so Write must pass bytes on to make room. As the sink accepts
    // none, retrying would never end, and the lack of progress has to raise instead.
    const std::string bytes(70000, 'x');
    EXPECT_THROW(writer.Write(bytes.data(), 70000), CIOException);
}

} // namespace
