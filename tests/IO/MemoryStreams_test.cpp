/*
 * Exercises the memory blocks and the streams built on them: growth, clamped seeking, and who
 * holds the bytes after they are adopted or detached. MemoryPipe joins a writer and a reader over
 * the same bytes, so its tests check that the reader keeps up when the writer's block is replaced
 * or taken away.
 */
#include "IO/BorrowedMemoryBlock.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/MemoryBlockProxy.h"
#include "IO/MemoryBlockStream.h"
#include "IO/MemoryPipe.h"
#include "IO/OwnedMemoryBlock.h"
#include "Common/Code/TuvikException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// GetBuffer only lends the bytes, so they are copied at once and nothing is freed here. The size
// follows the write position, so seeking back shortens what this returns.
std::string Contents(MemoryOutputStream& writer)
{
    const unsigned char* data = nullptr;
    uint32_t size = 0;
    writer.GetBuffer(&data, &size);
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::string ReadAll(Stream& stream)
{
    std::string all;
    // Kept small so that longer contents take many reads.
    char buffer[7];
    for (int32_t read; (read = stream.Read(buffer, sizeof buffer)) > 0;)
        all.append(buffer, static_cast<size_t>(read));
    return all;
}

TEST(MemoryBlockStream, GrowsToTwiceWhatIsNeededAndHandsOverItsBytes)
{
    MemoryBlockStream stream;
    const std::string ten(10, 'a');
    const std::string fifteen(15, 'b');
    EXPECT_EQ(stream.Write(ten.data(), 10), 10);
    // The end is that of the ten written bytes, not of the capacity of 20.
    EXPECT_EQ(stream.Seek(kSeekFromEnd, 0), 0);
    EXPECT_EQ(stream.Tell(), 10);
    // 25 bytes do not fit in 20, so the block grows to twice the need, 50.
    stream.Write(fifteen.data(), 15);
    EXPECT_EQ(Contents(stream), ten + fifteen);

    // The capacity shows in how far the write position may move: 20, then 50.
    stream.Seek(kSeekFromStart, 1000);
    EXPECT_EQ(stream.Tell(), 50);
    // The size handed over follows the write position, so it has to go back to 25 first; at 50 the
    // detached buffer would include bytes never written.
    stream.Seek(kSeekFromStart, 25);

    unsigned char* data = nullptr;
    uint32_t size = 0;
    stream.DetachBuffer(&data, &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), ten + fifteen);
    // After the detach the caller owns the buffer and releases it through the class that allocated
    // it.
    OwnedMemoryBlock::Free(data);
    EXPECT_EQ(Contents(stream), "");
    stream.Seek(kSeekFromStart, 5);
    EXPECT_EQ(stream.Tell(), 0) << "the detached stream holds no capacity";

    stream.Write("xyz", 3);
    EXPECT_EQ(Contents(stream), "xyz");
}

TEST(MemoryBlockStream, SeekingBackOverwritesAndAdoptStartsAfresh)
{
    MemoryBlockStream stream;
    stream.Write("abcdef", 6);
    // From position 6 back to 2. Writing two bytes there moves the position to 4, and the contents
    // now end there, so "ef" is gone.
    stream.Seek(kSeekFromCurrent, -4);
    stream.Write("XY", 2);
    EXPECT_EQ(Contents(stream), "abXY");
    EXPECT_THROW(stream.Seek(4, 0), CIOException);
    EXPECT_THROW(stream.Write(nullptr, 2), CIOException);
    EXPECT_TRUE(stream.IsOpen());

    unsigned char* adopted = OwnedMemoryBlock::Allocate(4);
    // The four bytes count as capacity, not as contents. "1234" fills them exactly, and the next
    // byte forces a growth that must keep them. The stream owns the block from here on.
    stream.Adopt(adopted, 4);
    EXPECT_EQ(Contents(stream), "");
    stream.Write("1234", 4);
    stream.Write("5", 1);
    EXPECT_EQ(Contents(stream), "12345");
}

TEST(BufferedMemoryReader, SeeksWithinItsBytesAndReadsWhatIsLeft)
{
    const char bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    BufferedMemoryReader reader;
    reader.SetBuffer(bytes, sizeof bytes);
    char buffer[4] = {};
    EXPECT_EQ(reader.Read(buffer, 4), 4);
    EXPECT_EQ(reader.Seek(kSeekFromEnd, -2), 0);
    EXPECT_EQ(reader.Tell(), 8);
    EXPECT_EQ(reader.Read(buffer, 4), 2);
    EXPECT_EQ(buffer[0], 8);
    EXPECT_EQ(reader.Read(buffer, 4), 0);
    // Positions are clamped to the range 0 to 10 and raise nothing: 20 becomes 10, and 10 - 30
    // becomes 0. Only an unknown origin raises.
    reader.Seek(kSeekFromStart, 20);
    EXPECT_EQ(reader.Tell(), 10);
    reader.Seek(kSeekFromCurrent, -30);
    EXPECT_EQ(reader.Tell(), 0);
    EXPECT_THROW(reader.Seek(0, 0), CIOException);
    EXPECT_EQ(reader.Read(buffer, -1), 0);

    const unsigned char* data = nullptr;
    uint32_t size = 0;
    reader.DetachBuffer(&data, &size);
    // The very pointer that was set comes back, so the reader makes no copy and the caller must
    // keep the bytes alive while it reads.
    EXPECT_EQ(data, reinterpret_cast<const unsigned char*>(bytes));
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(reader.GetSize(), 0u);
    EXPECT_EQ(reader.Read(buffer, 4), 0);
}

TEST(MemoryBlocks, OwnedGrowsKeepingUsedBytesBorrowedCannotGrow)
{
    OwnedMemoryBlock owned;
    owned.Reserve(4);
    std::memcpy(owned.GetData(), "abcd", 4);
    // Only the used bytes are sure to survive a growth, so three of the four are marked and
    // compared afterwards.
    owned.SetUsed(3);
    owned.Reserve(2);
    EXPECT_EQ(owned.GetCapacity(), 4u) << "a smaller reservation changes nothing";
    owned.Reserve(8);
    EXPECT_EQ(owned.GetCapacity(), 8u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(owned.GetData()), 3), "abc");
    // Growth keeps the bytes but resets the used count, so a caller has to set it again.
    EXPECT_EQ(owned.GetUsed(), 0u);
    EXPECT_THROW(owned.SetUsed(9), CIOException);
    // 0x80000000 is one more than the largest signed 32-bit value.
    EXPECT_THROW(owned.Reserve(0x80000000u), CIOException);

    unsigned char caller[4] = {};
    BorrowedMemoryBlock borrowed;
    borrowed.Adopt(caller, sizeof caller);
    EXPECT_EQ(borrowed.GetData(), caller);
    EXPECT_EQ(borrowed.GetCapacity(), 4u);
    EXPECT_THROW(borrowed.Reserve(8), CIOException);
    EXPECT_EQ(borrowed.Detach(), caller);
    EXPECT_EQ(borrowed.GetCapacity(), 0u);
}

TEST(MemoryBlocks, ProxyPassesEveryOperationToItsTarget)
{
    MemoryBlockProxy proxy;
    // Without a target the proxy raises on Reserve but reports a capacity of 0.
    EXPECT_THROW(proxy.Reserve(4), CIOException);
    EXPECT_EQ(proxy.GetCapacity(), 0u);

    OwnedMemoryBlock target;
    proxy.SetTarget(&target);
    proxy.Reserve(16);
    proxy.SetUsed(5);
    EXPECT_EQ(target.GetCapacity(), 16u);
    EXPECT_EQ(target.GetUsed(), 5u);
    EXPECT_EQ(proxy.GetData(), target.GetData());
    // Detaching through the proxy empties the target itself, so the memory is freed once, through
    // the returned pointer.
    unsigned char* detached = proxy.Detach();
    EXPECT_EQ(target.GetData(), nullptr);
    OwnedMemoryBlock::Free(detached);
}

TEST(MemoryPipe, BytesWrittenCanBeReadBackAtOnce)
{
    MemoryPipe pipe(1000);
    MemoryOutputStream& writer = pipe.GetWriter();
    BufferedStream& reader = pipe.GetReader();
    writer.Write("12345", 5);
    char buffer[8] = {};
    EXPECT_EQ(reader.Read(buffer, 8), 5);
    EXPECT_EQ(std::string(buffer, 5), "12345");
    writer.Write("678", 3);
    EXPECT_EQ(reader.Read(buffer, 8), 3);
    EXPECT_EQ(std::string(buffer, 3), "678");
    // The size counts everything written, 5 + 3, including bytes already read.
    EXPECT_EQ(pipe.GetContentSize(), 8u);
    // The reader's bytes come from the pipe, so it must not be pointed at others.
    EXPECT_THROW(reader.SetBuffer(buffer, 1), CIOException);
}

TEST(MemoryPipe, ReaderFollowsTheBlockWhenTheWriterGrowsIt)
{
    // Starts with room for four bytes and receives 690, so the block has to grow along the way;
    // the reader must not hold on to an old address.
    MemoryPipe pipe(4);
    std::string expected;
    for (int i = 0; i < 200; ++i) {
        const std::string piece = std::to_string(i) + ",";
        pipe.GetWriter().Write(piece.data(), static_cast<int32_t>(piece.size()));
        expected += piece;
    }
    pipe.GetWriter().Grow(100000);
    EXPECT_EQ(pipe.GetReader().GetSize(), expected.size()) << "growing keeps the written bytes readable";
    EXPECT_EQ(ReadAll(pipe.GetReader()), expected);
    pipe.GetReader().Seek(kSeekFromStart, 0);
    EXPECT_EQ(ReadAll(pipe.GetReader()), expected);
}

TEST(MemoryPipe, DetachingTheWritersBytesLeavesTheReaderNothingToRead)
{
    MemoryPipe pipe(16);
    pipe.GetWriter().Write("abcdef", 6);
    char buffer[2];
    pipe.GetReader().Read(buffer, 2);
    unsigned char* data = nullptr;
    uint32_t size = 0;
    pipe.GetWriter().DetachBuffer(&data, &size);
    EXPECT_EQ(size, 6u);
    OwnedMemoryBlock::Free(data);
    // The reader still stands at 2 while no bytes are left, which raises. Back at 0 it is at an
    // ordinary end and reads 0.
    EXPECT_THROW(pipe.GetReader().Read(buffer, 2), CIOException) << "the position lies beyond the bytes left";
    pipe.GetReader().Seek(kSeekFromStart, 0);
    EXPECT_EQ(pipe.GetReader().Read(buffer, 2), 0);
}

} // namespace
