/*
 * Checks the holder that owns one value of a chosen kind. A setter replaces whatever is held, and
 * an accessor hands out the payload only when the kind matches; otherwise it raises, while TryGet
 * answers null. Copies duplicate plain payloads but share the object behind a shared pointer. The
 * rest covers assignment, conversion into the holder itself and equality, which needs a value on
 * both sides.
 */
#include "Core/Utility/DataValueRef.h"

#include "tests/support/RaisesQVException.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

// The source name tells the two failures apart: accessors raise under the first name, and Equals
// with an empty side raises under the second.
const char16_t kAccessorSource[] = u"..\\..\\Common\\Code\\AttributeBase";
const char16_t kAutoPtrSource[] = u"common\\code\\AutoPtr";

TEST(DataValueRefTest, EmptyHolderReportsKindZeroAndRaisesOnAccess)
{
    DataValueRef holder;
    EXPECT_EQ(holder.GetKind(), kDataKindEmpty);
    EXPECT_EQ(holder.TryGet<kDataKindFloat>(), nullptr);
    EXPECT_TRUE(RaisesQVException([&] { holder.AsFloat(); }, -1, kAccessorSource));
    EXPECT_TRUE(RaisesQVException([&] { holder.AsString(); }, -1, kAccessorSource));
}

TEST(DataValueRefTest, AccessorsNeverConvert)
{
    DataValueRef holder;
    holder.SetFloat(2.5f);
    EXPECT_EQ(holder.GetKind(), kDataKindFloat);
    EXPECT_EQ(holder.AsFloat(), 2.5f);
    // A held 2.5f is not turned into a long, short or bool here; changing the kind takes an
    // explicit ConvertTo.
    EXPECT_TRUE(RaisesQVException([&] { holder.AsLong(); }, -1, kAccessorSource));
    EXPECT_TRUE(RaisesQVException([&] { holder.AsShort(); }, -1, kAccessorSource));
    EXPECT_TRUE(RaisesQVException([&] { holder.AsBool(); }, -1, kAccessorSource));
    const DataValueRef& constant = holder;
    EXPECT_EQ(constant.AsFloat(), 2.5f);
    EXPECT_TRUE(RaisesQVException([&] { constant.AsVector(); }, -1, kAccessorSource));
}

TEST(DataValueRefTest, EachSetterStoresItsKindAndTheAccessorReadsIt)
{
    DataValueRef h;
    QVList list;
    list.Add(WideString(u"item"));
    list.SetSelected(0);
    const uint8_t bytes[] = {4, 5};
    const QVSharedPtr<Color> color(new Color(0.1f, 0.2f, 0.3f, 0.4f));
    const QVSharedPtr<Vector3> vector(new Vector3(1, 2, 3));
    const QVSharedPtr<EulerRotation> rotation(new EulerRotation(1, 2, 3));

    // One holder passes through the kinds in turn, so each setter after the first must also
    // discard a payload of another kind.
    h.SetFloat(1.5f);
    EXPECT_EQ(h.AsFloat(), 1.5f);
    h.SetBool(true);
    EXPECT_EQ(h.GetKind(), kDataKindBool);
    EXPECT_TRUE(h.AsBool());
    h.SetLong(-7);
    EXPECT_EQ(h.AsLong(), -7);
    h.SetShort(int16_t{-8});
    EXPECT_EQ(h.AsShort(), -8);
    h.SetString(WideString(u"text"));
    EXPECT_EQ(h.AsString(), WideString(u"text"));
    h.SetList(list);
    EXPECT_TRUE(h.AsList() == list);
    h.SetGuid(Guid(1, 2, 3, 4));
    EXPECT_EQ(h.AsGuid(), Guid(1, 2, 3, 4));
    h.SetBlock(ByteBlock(bytes, 2));
    EXPECT_EQ(h.AsBlock().GetLength(), 2);
    h.SetColor(Color(1, 0, 0, 1));
    EXPECT_EQ(h.AsColor(), Color(1, 0, 0, 1));
    h.SetVector(Vector3(1, 2, 3));
    EXPECT_EQ(h.AsVector(), Vector3(1, 2, 3));
    h.SetRotation(EulerRotation(0.5f, 0, 0));
    EXPECT_EQ(h.GetKind(), kDataKindRotation);
    EXPECT_EQ(h.AsRotation().GetXRadians(), 0.5f);
    h.SetSharedColor(color);
    // Comparing addresses shows that the holder keeps the caller's object and not an equal copy of
    // it.
    EXPECT_EQ(h.AsSharedColor().Get(), color.Get());
    h.SetSharedVector(vector);
    EXPECT_EQ(h.GetKind(), kDataKindSharedVector);
    EXPECT_EQ(h.AsSharedVector().Get(), vector.Get());
    h.SetSharedRotation(rotation);
    EXPECT_EQ(h.GetKind(), kDataKindSharedRotation);
    EXPECT_EQ(h.AsSharedRotation().Get(), rotation.Get());
}

TEST(DataValueRefTest, SettingAnotherKindReplacesTheValue)
{
    DataValueRef holder;
    holder.SetString(WideString(u"gone"));
    holder.SetFloat(3.0f);
    EXPECT_EQ(holder.GetKind(), kDataKindFloat);
    EXPECT_EQ(holder.TryGet<kDataKindString>(), nullptr);
}

TEST(DataValueRefTest, AccessorGivesTheHeldPayloadToChange)
{
    DataValueRef holder;
    holder.SetLong(1);
    // The accessor returns a reference into the holder, so the assignment changes the stored value
    // without going through a setter.
    holder.AsLong() = 5;
    EXPECT_EQ(*holder.TryGet<kDataKindLong>(), 5);
}

TEST(DataValueRefTest, CopiesOwnTheirValues)
{
    DataValueRef first;
    first.SetVector(Vector3(1, 2, 3));
    DataValueRef second(first);
    // Changing a copy must leave the source alone, both for a copy made by construction and for
    // one made by assignment below.
    second.AsVector().SetX(9);
    EXPECT_EQ(first.AsVector(), Vector3(1, 2, 3));
    DataValueRef third;
    third = first;
    third.AsVector().SetY(9);
    EXPECT_EQ(first.AsVector(), Vector3(1, 2, 3));
}

TEST(DataValueRefTest, CopiesOfASharedKindSeeOneObject)
{
    const QVSharedPtr<Vector3> vector(new Vector3(1, 2, 3));
    DataValueRef first;
    first.SetSharedVector(vector);
    const DataValueRef second(first);
    // The write goes through one holder and is read through the other, because copying duplicated
    // the pointer and not the vector.
    first.AsSharedVector()->SetZ(7);
    EXPECT_EQ(second.AsSharedVector()->Z(), 7.0f);
}

TEST(DataValueRefTest, SharedColourHoldersReleaseTheirObjectOnce)
{
    const QVSharedPtr<Color> watcher(new Color);
    {
        DataValueRef first;
        first.SetSharedColor(watcher);
        DataValueRef second(first);
        DataValueRef third;
        third = second;
        // Four owners: watcher, first, second and third. When the scope ends the three holders
        // give up theirs, which leaves 1; a missed or doubled release would show in that count.
        EXPECT_EQ(watcher.GetCount(), 4);
        EXPECT_TRUE(first.Equals(third));
    }
    EXPECT_EQ(watcher.GetCount(), 1);
}

TEST(DataValueRefTest, AssigningAnEmptyHolderLeavesTheTarget)
{
    DataValueRef target;
    target.SetLong(3);
    const DataValueRef empty;
    // Assigning from an empty holder changes nothing, so it cannot be used to clear the target.
    target = empty;
    EXPECT_EQ(target.AsLong(), 3);
}

TEST(DataValueRefTest, ConvertIntoTheSameHolder)
{
    DataValueRef holder;
    holder.SetFloat(-2.7f);
    // The result replaces the very value being converted, so the number must be read before the
    // store. -2.7 loses its fraction toward zero and gives -2.
    holder.Get()->ConvertTo(kDataKindShort, holder);
    EXPECT_EQ(holder.GetKind(), kDataKindShort);
    EXPECT_EQ(holder.AsShort(), -2);
}

TEST(DataValueRefTest, ConstructorsForIdentifiersAndBlocks)
{
    const DataValueRef guid(Guid(1, 2, 3, 4));
    EXPECT_EQ(guid.GetKind(), kDataKindGuid);
    EXPECT_EQ(guid.AsGuid(), Guid(1, 2, 3, 4));
    const uint8_t bytes[] = {1};
    const ByteBlock block(bytes, 1);
    const DataValueRef holder(block);
    EXPECT_EQ(holder.GetKind(), kDataKindBlock);
    // Building the holder from a block shares the block's buffer; the bytes are not copied.
    EXPECT_TRUE(holder.AsBlock().SharesBufferWith(block));
    // The copy keeps the block: cloning never empties the source.
    const DataValueRef copy(holder);
    EXPECT_EQ(holder.AsBlock().GetLength(), 1);
    EXPECT_EQ(copy.AsBlock().GetLength(), 1);
    EXPECT_TRUE(copy.Equals(holder));
}

TEST(DataValueRefTest, EqualsNeedsTwoValues)
{
    DataValueRef a, b;
    a.SetFloat(1.0f);
    // An empty side is an error and not merely unequal, whichever side it is on.
    EXPECT_TRUE(RaisesQVException([&] { a.Equals(b); }, -1, kAutoPtrSource));
    EXPECT_TRUE(RaisesQVException([&] { b.Equals(a); }, -1, kAutoPtrSource));
    b.SetFloat(1.0f);
    EXPECT_TRUE(a.Equals(b));
    // The number is the same but the kind differs, so the values are unequal and nothing is
    // raised.
    b.SetLong(1);
    EXPECT_FALSE(a.Equals(b));
}

} // namespace
