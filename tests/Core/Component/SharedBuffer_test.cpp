/*
 * Checks that a shared buffer has a guid, a type and an owner of its own, and that its life
 * follows its holders. The first tests use a small subclass directly; the last goes through
 * holders, where each new holder makes a buffer and assignment drops that one for the other
 * holder's.
 */
#include "Core/Component/SharedBuffer.h"
#include "Core/Component/SharedBufferHolder.h"
#include "tests/support/RaisesQVException.h"

#include <gtest/gtest.h>

namespace {
class ByteBuffer : public CSharedBuffer {
public:
    ByteBuffer() : CSharedBuffer(kSoundData) {}
    std::vector<uint8_t> bytes;
};

TEST(SharedBuffer, EveryNewBufferHasItsOwnGuid)
{
    ByteBuffer first;
    ByteBuffer second;
    Guid a;
    Guid b;
    first.GetGuid(a);
    second.GetGuid(b);
    EXPECT_FALSE(a.IsNull());
    EXPECT_NE(a, b);
    EXPECT_EQ(first.GetType(), 32);
    EXPECT_EQ(first.GetOwner(), nullptr);
}

TEST(SharedBuffer, SetGuidRoundTrips)
{
    ByteBuffer buffer;
    const Guid given(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10);
    buffer.SetGuid(given);
    Guid read;
    buffer.GetGuid(read);
    EXPECT_EQ(read, given);
}

TEST(SharedBuffer, ANullOwnerIsStoredThenRaises)
{
    ByteBuffer buffer;
    int owner = 0;
    buffer.SetOwner(&owner);
    // The raise comes after the assignment, so a failed call still clears the previous owner; the
    // check below would find the old pointer if the order were turned round.
    EXPECT_TRUE(RaisesQVException([&] { buffer.SetOwner(nullptr); }, MakeHResult(0x800455F0u),
                                  u"Core\\Component\\SharedBuffer"));
    EXPECT_EQ(buffer.GetOwner(), nullptr);
}

TEST(SharedBufferHolder, CopiesShareOneBufferThatLivesWithTheLastHolder)
{
    auto original = std::make_unique<SharedBufferHolder<ByteBuffer>>();
    SharedBufferHolder<ByteBuffer> fresh;
    EXPECT_NE(fresh.GetBuffer(), original->GetBuffer()) << "a new holder makes its own buffer";
    original->SetHolderGuid(Guid(1, 2, 3, 4));
    SharedBufferHolder<ByteBuffer> copy;
    copy = *original;
    EXPECT_EQ(copy.GetBuffer(), original->GetBuffer());
    EXPECT_EQ(copy.GetHolderGuid(), Guid(1, 2, 3, 4));
    original->GetBuffer()->bytes.push_back(7);
    // Only the copy refers to the buffer from here on; the byte pushed through the first holder
    // must still be there.
    original.reset();
    EXPECT_EQ(copy.GetBuffer()->bytes, std::vector<uint8_t>{7});
}
} // namespace
