/*
 * Starts the sound kit before each test with files served from memory, and afterwards closes the
 * kept streams and then the kit.
 */
#include "tests/support/NullOutputKitTest.h"

#include "tests/support/NullOutputMix.h"

#include <atomic>
#include <string>

void NullOutputKitTest::SetUp()
{
    StartKitOnNullOutput();
    MemoryKitFiles::Install();
}

void NullOutputKitTest::TearDown()
{
    for (SoundKit::Stream* stream : opened_)
        SoundKit::CloseStream(stream);
    SoundKit::Close();
    // Cleared last, since the kit may read these bytes until it is closed.
    MemoryKitFiles::Clear();
}

SoundKit::Stream* NullOutputKitTest::OpenBytes(std::vector<uint8_t> bytes, uint32_t mode)
{
    std::string whyNot;
    SoundKit::Stream* stream = SoundKit::OpenStream(MemoryKitFiles::Add(std::move(bytes)), mode, &whyNot);
    // A failed expectation does not stop the test, so the caller still receives null.
    EXPECT_NE(stream, nullptr) << whyNot;
    if (stream)
        Keep(stream);
    return stream;
}

void NullOutputKitTest::CountEnd(SoundKit::Stream*, void* count)
{
    ++*static_cast<std::atomic<int>*>(count);
}
