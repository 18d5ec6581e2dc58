/*
 * Checks how a URL becomes a stream provider and how that provider hands out its input and output.
 * The file and rfile tests work on real files in a temporary directory: a URL goes through
 * CreateStreamProvider, and ReadAll drains the stream that comes back. The rfile files are built
 * with EmbeddingFile, whose trailer tells the provider where the payload starts. The memory
 * provider is constructed directly, because the factory is expected to refuse a bare memory URL.
 */
#include "Common/Code/TuvikException.h"
#include "IO/BufferedReader.h"
#include "IO/EmbeddedPayload.h"
#include "IO/MemoryStreamProvider.h"
#include "IO/StreamProviderFactory.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

WideString Ascii(const std::string& text)
{
    return WideString(text.c_str());
}

Url FileUrl(const char* scheme, const std::filesystem::path& path)
{
    return Url(Ascii(std::string(scheme) + "://" + path.string()));
}

// A negative count ends the loop just as zero does, so a failed read looks like a shorter result.
std::string ReadAll(Stream& stream)
{
    std::string all;
    char buffer[4096];
    for (int32_t read; (read = stream.Read(buffer, sizeof buffer)) > 0;)
        all.append(buffer, static_cast<size_t>(read));
    return all;
}

// A file of `size` bytes whose last 16 are a trailer with the given offset and signature.
std::string EmbeddingFile(size_t size, uint32_t offset, const char* signature = "TUVIKPRO")
{
    // The size must be at least 16, since the trailer's position below is an unsigned subtraction.
    // At exactly 16 there is no filler and the trailer starts at 0.
    std::string bytes(size, '\0');
    // Filler that depends on the position lets a test see where a read began: byte 100 is 'w',
    // because 100 % 26 is 22.
    for (size_t i = 0; i + 16 < size; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    const size_t trailer = size - 16;
    // The offset is stored low byte first, so 100 becomes 64 00 00 00 in hex. The next four
    // trailer bytes stay zero, and the signature fills the last eight.
    for (int i = 0; i < 4; ++i)
        bytes[trailer + static_cast<size_t>(i)] = static_cast<char>(offset >> (8 * i));
    bytes.replace(trailer + 8, 8, signature, 8);
    return bytes;
}

TEST(CreateStreamProvider, RefusesEveryOtherSchemeCaseSensitively)
{
    for (const char16_t* text : {u"ftp://example.test/a.qx", u"FILE:///tmp/a.qx", u"Http://example.test/",
             u"memory://", u"/tmp/a.qx", u"", u"file:/tmp/a.qx"}) {
        SCOPED_TRACE(Utf16ToUtf8Lossy(text));
        EXPECT_THROW(CreateStreamProvider(Url(WideString(text))), CIOException);
        EXPECT_THROW(OpenUrlStream(Url(WideString(text))), CIOException);
    }
}

TEST(FileStreamProvider, ReadsTheFileThroughOneBufferedStream)
{
    TempDirectory dir;
    // At 70000 bytes ReadAll needs at least 18 calls, so reading on across calls is covered too.
    const std::string content(70000, 'q');
    const auto path = dir.WriteFile("show.qx", content);
    const auto provider = CreateStreamProvider(FileUrl("file", path));
    EXPECT_EQ(provider->GetResourcePath(), Ascii(path.string()));
    EXPECT_EQ(provider->GetUrl().ToString(), FileUrl("file", path).ToString());
    Stream* input = provider->GetInputStream();
    ASSERT_NE(input, nullptr);
    EXPECT_NE(dynamic_cast<BufferedReader*>(input), nullptr);
    // Asking again must return the same stream; a second one would start over at the beginning of
    // the file.
    EXPECT_EQ(provider->GetInputStream(), input);
    EXPECT_EQ(ReadAll(*input), content);
}

TEST(FileStreamProvider, WritesTheFileAndFlushesWhenDeleted)
{
    TempDirectory dir;
    // The old content is longer than the new, so a file that was not truncated would show a
    // leftover tail.
    const auto path = dir.WriteFile("out.qx", "previous longer content");
    {
        // The inner scope destroys the provider before the file is read back, since the bytes need
        // not be on disk earlier.
        const auto provider = CreateStreamProvider(FileUrl("file", path));
        OutputSink* output = provider->GetOutputStream();
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(provider->GetOutputStream(), output);
        output->Write("fresh", 5);
    }
    EXPECT_EQ(TempDirectory::ReadFile(path), "fresh");
}

TEST(FileStreamProvider, MissingFileRaisesAndTheProviderMayBeAskedAgain)
{
    TempDirectory dir;
    const auto path = dir.FilePath("later.qx");
    const auto provider = CreateStreamProvider(FileUrl("file", path));
    // A failed open must not be remembered: once the file exists, the same provider opens it.
    EXPECT_THROW(provider->GetInputStream(), CIOException);
    dir.WriteFile("later.qx", "now here");
    EXPECT_EQ(ReadAll(*provider->GetInputStream()), "now here");

    // A foreign host does not stop the provider from being made; the refusal comes when a stream
    // is asked for.
    const auto remote = CreateStreamProvider(Url(WideString(u"file://otherhost/x.qx")));
    EXPECT_THROW(remote->GetInputStream(), CIOException);
    EXPECT_THROW(remote->GetOutputStream(), CIOException);
}

TEST(FileStreamProvider, EscapedNamesAreDecodedWhenTheFileIsOpened)
{
    TempDirectory dir;
    dir.WriteFile("My Show #1.qx", "spaced");
    // The '#' has to be written as %23, as a bare one would start the anchor and cut the name
    // short.
    const Url url(Ascii("file://" + dir.GetPath().string() + "/My%20Show%20%231.qx"));
    EXPECT_EQ(ReadAll(*CreateStreamProvider(url)->GetInputStream()), "spaced");
}

TEST(EmbeddedFileStreamProvider, PositionsTheStreamAtThePayload)
{
    TempDirectory dir;
    const std::string bytes = EmbeddingFile(200, 100);
    const auto path = dir.WriteFile("pack.bin", bytes);
    const auto provider = CreateStreamProvider(FileUrl("rfile", path));
    EXPECT_EQ(provider->GetResourcePath(), Ascii(path.string()));
    Stream* input = provider->GetInputStream();
    EXPECT_EQ(provider->GetInputStream(), input);
    char buffer[4];
    ASSERT_EQ(input->Read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), bytes.substr(100, 4));
    EXPECT_THROW(provider->GetOutputStream(), CIOException);
}

struct TrailerCase {
    const char* name;
    std::string bytes;
    bool valid;
    uint32_t offset;
};

TEST(EmbeddedFileStreamProvider, TrailerIsCheckedAgainstTheFile)
{
    // In a 64-byte file the trailer starts at 48, so offset 48 is the last valid one and 49 the
    // first refused. 0xFFFFFFF0 is -16 as a signed number and would slip under that limit in a
    // signed comparison.
    const TrailerCase cases[] = {
        {"payload at the start", EmbeddingFile(64, 0), true, 0},
        {"empty payload right before the trailer", EmbeddingFile(64, 48), true, 48},
        {"only a trailer", EmbeddingFile(16, 0), true, 0},
        {"no signature", EmbeddingFile(200, 100, "TUVIKPRX"), false, 0},
        {"signature in other case", EmbeddingFile(200, 100, "tuvikpro"), false, 0},
        {"offset inside the trailer", EmbeddingFile(64, 49), false, 0},
        {"offset beyond the end", EmbeddingFile(64, 5000), false, 0},
        {"offset that is negative as 32-bit", EmbeddingFile(64, 0xFFFFFFF0u), false, 0},
        {"shorter than a trailer", std::string("TUVIKPRO"), false, 0},
        {"empty file", std::string(), false, 0},
    };
    TempDirectory dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.WriteFile("case.bin", c.bytes);
        const auto provider = CreateStreamProvider(FileUrl("rfile", path));
        if (!c.valid) {
            EXPECT_THROW(provider->GetInputStream(), CIOException);
            continue;
        }
        EXPECT_EQ(ReadAll(*provider->GetInputStream()), c.bytes.substr(c.offset)) << "reads run on into the trailer";
    }
}

TEST(MemoryStreamProvider, WhatIsWrittenCanBeReadBack)
{
    MemoryStreamProvider provider;
    EXPECT_EQ(provider.GetUrl().ToString(), WideString(u"memory://"));
    EXPECT_EQ(provider.GetResourcePath(), WideString(u"memory://"));
    provider.GetOutputStream()->Write("0123456789", 10);
    char buffer[16];
    // Reading starts at the first byte although writing has just ended at the tenth, and a request
    // for 16 yields the 10 that exist.
    EXPECT_EQ(provider.GetInputStream()->Read(buffer, 16), 10);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    EXPECT_EQ(provider.GetContentSize(), 10u);
    EXPECT_EQ(provider.GetInputStream(), provider.GetInputStream());

    provider.SetUrl(Url(WideString(u"memory://image")));
    EXPECT_EQ(provider.GetResourcePath(), WideString(u"memory://image"));
}

TEST(InternetStreamProvider, WritesNothingAndNamesThePathBeforeTheAnchor)
{
    for (const char16_t* text : {u"http://127.0.0.1:1/dir/a.qx#start", u"https://127.0.0.1:1/dir/a.qx#start"}) {
        const auto provider = CreateStreamProvider(Url(WideString(text)));
        // Output is refused with a null pointer here, where the embedded file provider throws, so
        // callers have to handle both.
        EXPECT_EQ(provider->GetOutputStream(), nullptr);
        EXPECT_EQ(provider->GetResourcePath(), WideString(u"dir/a.qx"));
    }
}

} // namespace
