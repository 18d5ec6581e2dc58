/*
 * Exercises a 128-bit identifier held as four 32-bit words through its record layout, order, text
 * form, generator and hash. The record form lets the tests see where each word's bytes land, and
 * the text form is checked by printing, parsing and printing again. Parsing that fails must leave
 * the old value in place, so those tests start from a known non-null identifier. The generator is
 * checked on one thread and on several at once, and the hash by counting how many table slots sets
 * of patterned identifiers reach.
 */
#include "Core/Utility/Guid.h"

#include "tests/support/GuidHalves.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// The identifier 255, 1, 2, bytes 0..7.
Guid SampleGuid()
{
    // The first two of the eight bytes print as the fourth group of the text and the other six as
    // the fifth, so this value reads 000000FF-0001-0002-0001-020304050607.
    GuidRecord record{255, 1, 2, {0, 1, 2, 3, 4, 5, 6, 7}};
    Guid guid;
    guid.CopyFrom(record);
    return guid;
}

// The sample is checked as not null first, so the result after Clear can only come from Clear.
TEST(GuidTest, ClearedAndDefaultIdentifiersAreNull)
{
    Guid guid = SampleGuid();
    EXPECT_FALSE(guid.IsNull());
    guid.Clear();
    EXPECT_TRUE(guid.IsNull());
    EXPECT_TRUE(Guid().IsNull());
}

// The second word splits with its low half in Data2 and its high half in Data3. The last two words
// are stored low byte first: 0x03020100 gives the bytes 0, 1, 2, 3.
TEST(GuidTest, WordsMapOntoTheRecordLayout)
{
    const Guid guid(0x11223344u, 0xAAAABBBBu, 0x03020100u, 0x07060504u);
    GuidRecord record;
    guid.CopyOut(record);
    EXPECT_EQ(record.Data1, 0x11223344u);
    EXPECT_EQ(record.Data2, 0xBBBBu);
    EXPECT_EQ(record.Data3, 0xAAAAu);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(record.Data4[i], i);
    EXPECT_TRUE(guid.Equals(record));
}

// The first word that differs decides, whatever follows it. The pairs with 0x80000000 would come
// out reversed if words were compared as signed numbers, since that value would then be negative.
TEST(GuidTest, OrderIsWordByWordUnsigned)
{
    struct Case {
        Guid smaller, larger;
    } cases[] = {
        {Guid(0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF), Guid(1, 0, 0, 0)},
        {Guid(5, 1, 0xFFFFFFFF, 0xFFFFFFFF), Guid(5, 2, 0, 0)},
        {Guid(5, 5, 5, 1), Guid(5, 5, 5, 0x80000000u)},
        {Guid(0x7FFFFFFF, 0, 0, 0), Guid(0x80000000u, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.smaller < c.larger) << c.smaller.ToString().GetNarrow();
        EXPECT_FALSE(c.larger < c.smaller) << c.larger.ToString().GetNarrow();
        EXPECT_NE(c.smaller, c.larger);
    }
    // Equal identifiers must not be less than each other; the std::set uses below depend on this
    // strict order.
    const Guid same(1, 2, 3, 4);
    EXPECT_FALSE(same < Guid(1, 2, 3, 4));
    EXPECT_EQ(same, Guid(1, 2, 3, 4));
}

TEST(GuidTest, TextFormIsUpperCaseAndParsesBackInEitherCase)
{
    const Guid guid = SampleGuid();
    EXPECT_EQ(guid.ToString(), WideString(u"{000000FF-0001-0002-0001-020304050607}"));

    // Has letters in most groups, so the change of case matters. It prints as
    // DEADBEEF-ABCD-CAFE-7856-3412F0DEBC9A in braces.
    const WideString mixed = Guid(0xDEADBEEFu, 0xCAFEABCDu, 0x12345678u, 0x9ABCDEF0u).ToString();
    for (WideString text : {guid.ToString(), mixed}) {
        Guid parsed;
        ASSERT_TRUE(parsed.Parse(text)) << text.GetNarrow();
        EXPECT_EQ(parsed.ToString(), text);
        // The loop holds its own copy of the text, lowered only after the upper-case comparison
        // above.
        text.MakeLower();
        Guid fromLower;
        ASSERT_TRUE(fromLower.Parse(text.GetText()));
        EXPECT_EQ(fromLower, parsed);
    }
}

TEST(GuidTest, ParseRefusesTextOfAnyOtherShapeAndKeepsTheValue)
{
    // The blank, the 0x prefix and the minus sign each leave the first group eight characters
    // wide. Number readers such as strtoul accept all three, so a parser resting on one alone
    // would let these texts through.
    const char16_t* const badTexts[] = {
        u"",
        u"{000000FF-0001-0002-0001-02030405060}",   // one digit short
        u"{000000FF-0001-0002-0001-0203040506070}", // one digit long
        u"{000000FF-0001-0002-0001-020304050607",   // no closing brace
        u"000000FF-0001-0002-0001-020304050607}",
        u"{000000FF-0001-0002-0001-020304050607}x", // trailing text
        u"{000000FG-0001-0002-0001-020304050607}",  // not a digit
        u"{000000FF-0001+0002-0001-020304050607}",
        u"{ 00000FF-0001-0002-0001-020304050607}",  // blank inside
        u"{0x0000FF-0001-0002-0001-020304050607}",
        u"{-0000001-0001-0002-0001-020304050607}",
        u"{000000FF-0001-0002-0001-0203040506\u0130}",
    };
    for (const char16_t* text : badTexts) {
        // A new value for each text, so a parse that stored some words before failing would show
        // in the last check.
        Guid guid(1, 2, 3, 4);
        EXPECT_FALSE(guid.Parse(text)) << Utf16ToUtf8Lossy(text);
        EXPECT_FALSE(guid.Parse(WideString(text)));
        EXPECT_EQ(guid, Guid(1, 2, 3, 4));
    }
    Guid guid(1, 2, 3, 4);
    EXPECT_FALSE(guid.Parse(static_cast<const char16_t*>(nullptr)));
    // A zero inside the text ends it.
    char16_t withZero[] = u"{000000FF-0001-0002-0001-020304050607}";
    // Index 30 lies within the last group. The length of 38 is passed explicitly below, so the
    // string spans the full braced form although a zero stands inside it.
    withZero[30] = 0;
    EXPECT_FALSE(guid.Parse(WideString(withZero, 38)));
    EXPECT_EQ(guid, Guid(1, 2, 3, 4));
}

// Each word stays below 32768, so its upper 17 bits are zero. A third word of 0x7FFF would give
// the bytes FF, 7F, 00, 00, hence the limits on bytes 1 and 5 and the zeros after them.
TEST(GuidTest, GeneratedIdentifiersDifferAndHoldFifteenBitWords)
{
    std::set<Guid> seen;
    for (int i = 0; i < 200; ++i) {
        Guid guid;
        guid.Generate();
        GuidRecord r;
        guid.CopyOut(r);
        EXPECT_LT(r.Data1, 32768u);
        EXPECT_EQ(r.Data3, 0); // word 2 is below 32768, so its high half is 0
        EXPECT_LT(r.Data2, 32768u);
        EXPECT_EQ(r.Data4[2] | r.Data4[3] | r.Data4[6] | r.Data4[7], 0);
        EXPECT_LT(r.Data4[1], 0x80);
        EXPECT_LT(r.Data4[5], 0x80);
        EXPECT_TRUE(seen.insert(guid).second);
    }
}

TEST(GuidTest, ThreadsGeneratingTogetherGetDistinctIdentifiers)
{
    std::mutex mutex;
    std::vector<Guid> all;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Each thread fills its own vector without the lock, so the Generate calls can
            // overlap; the mutex guards only the append to the shared vector.
            std::vector<Guid> mine(500);
            for (Guid& guid : mine)
                guid.Generate();
            std::lock_guard<std::mutex> lock(mutex);
            all.insert(all.end(), mine.begin(), mine.end());
        });
    // All threads are joined before the shared vector is read without the lock.
    for (auto& thread : threads)
        thread.join();
    const std::set<Guid> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), all.size());
}

// A file chooses its ids. Families a writer could aim at a hash it knows
// (one with no seed) must still spread over a table's slots as random ids
// do: 4,096 ids in 4,096 slots fill about 2,590; one slot for all of them
// is the attack.
TEST(GuidTest, IdsAimedAtAnUnseededHashStillSpreadOverTheSlots)
{
    // A power of two, so masking with kSlots - 1 keeps the low twelve bits of the hash as the slot
    // number.
    constexpr uint64_t kSlots = 4096;
    constexpr uint64_t kTarget = 0x1234;
    struct Family {
        const char* name;
        Guid (*make)(uint64_t n);
    } families[] = {
        // Both halves folded by one multiply and add: the high half undoes the low.
        {"aimed at a one-step fold", [](uint64_t n) {
             // Solves for the second half: adding the constant back gives kTarget ^ n *
             // multiplier, and an xor with n * multiplier then leaves kTarget for every n.
             // Unsigned wrap-around keeps this exact.
             return GuidFromHalves(n, (kTarget ^ n * 0x9E3779B97F4A7C15ull) - 0xC2B2AE3D27D4EB4Full);
         }},
        // Aimed at this hash's own shape with a zero seed.
        {"aimed at the unseeded mix", [](uint64_t n) { return GuidFromHalves(n, MixBits64(n) ^ kTarget); }},
        {"numbered as a file numbers them", [](uint64_t n) { return Guid(static_cast<uint32_t>(n), 0, 0, 0); }},
        {"differing in the last twelve bits only", [](uint64_t n) { return GuidFromHalves(0, n << 52); }},
    };
    // The limit is 2,048 distinct slots, below the roughly 2,590 expected of random ids, so
    // ordinary variation passes while heavy clustering fails.
    for (const Family& family : families) {
        std::set<uint64_t> slots;
        for (uint64_t n = 0; n < kSlots; ++n)
            slots.insert(family.make(n).Hash() & (kSlots - 1));
        EXPECT_GT(slots.size(), kSlots / 2) << family.name;
    }
}

} // namespace
