/*
 * Checks a block that copies the bytes it is given once and then shares that buffer among its own
 * copies, along with a companion object it keeps alive. The companion lives until the last sharing
 * block is destroyed or reassigned. Equality goes by content, and an impossible length raises
 * E_INVALIDARG.
 */
#include "Core/Utility/ByteBlock.h"

#include "tests/support/RaisesQVException.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts its own destruction in the caller's counter, which must outlive it.
struct Companion {
    explicit Companion(int* deaths) : deaths(deaths) {}
    ~Companion() { ++*deaths; }
    int* deaths;
};

const uint8_t kBytes[] = {1, 2, 3, 4, 5};

TEST(ByteBlockTest, DefaultBlockHoldsNothing)
{
    const ByteBlock block;
    // The outputs start with values other than null and 0, so the checks show that Get overwrites
    // all three.
    const uint8_t* buffer = kBytes;
    void* companion = &buffer;
    int32_t length = -1;
    block.Get(buffer, companion, length);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(companion, nullptr);
    EXPECT_EQ(length, 0);
}

TEST(ByteBlockTest, HoldsACopyOfTheBytesAndTheCompanion)
{
    int deaths = 0;
    auto owned = std::make_shared<Companion>(&deaths);
    // Taken before the move, which leaves owned empty; the block then holds the one reference, and
    // the end of the scope must destroy the companion.
    Companion* raw = owned.get();
    {
        const ByteBlock block(kBytes, 5, std::move(owned));
        const uint8_t* buffer;
        void* companion;
        int32_t length;
        block.Get(buffer, companion, length);
        ASSERT_EQ(length, 5);
        EXPECT_NE(buffer, kBytes);
        EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + length), std::vector<uint8_t>(kBytes, kBytes + 5));
        EXPECT_EQ(companion, raw);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(ByteBlockTest, CopiesShareTheBufferAndNeverEmptyTheSource)
{
    int deaths = 0;
    auto source = std::make_unique<ByteBlock>(kBytes, 5, std::make_shared<Companion>(&deaths));
    ByteBlock copy(*source);
    ByteBlock assigned;
    assigned = copy;
    EXPECT_EQ(source->GetLength(), 5);
    EXPECT_EQ(copy.GetLength(), 5);
    EXPECT_TRUE(source->SharesBufferWith(copy));
    EXPECT_TRUE(assigned.SharesBufferWith(copy));
    EXPECT_EQ(source->GetCompanion(), assigned.GetCompanion());
    source.reset();
    // With source gone and copy overwritten, assigned is the last holder.
    copy = ByteBlock();
    EXPECT_EQ(deaths, 0); // still shared by `assigned`
    EXPECT_EQ(assigned.GetBuffer()[4], 5);
    assigned = ByteBlock();
    EXPECT_EQ(deaths, 1);
}

TEST(ByteBlockTest, EqualityComparesContent)
{
    const ByteBlock block(kBytes, 5);
    EXPECT_EQ(block, block);
    EXPECT_EQ(block, ByteBlock(kBytes, 5));
    EXPECT_NE(block, ByteBlock(kBytes, 4));
    const uint8_t other[] = {1, 2, 3, 4, 6};
    EXPECT_NE(block, ByteBlock(other, 5));
    // No bytes equal no bytes, even when the second block was built from a non-null pointer.
    EXPECT_EQ(ByteBlock(), ByteBlock(kBytes, 0));
}

TEST(ByteBlockTest, RefusesImpossibleLengths)
{
    EXPECT_TRUE(RaisesQVException([] { ByteBlock(kBytes, -1); }, E_INVALIDARG, u"Core\\Utility\\ByteBlock"));
    EXPECT_TRUE(RaisesQVException([] { ByteBlock(nullptr, 3); }, E_INVALIDARG, u"Core\\Utility\\ByteBlock"));
    // A null buffer is accepted as long as the length is 0.
    EXPECT_EQ(ByteBlock(nullptr, 0).GetLength(), 0);
}

} // namespace
