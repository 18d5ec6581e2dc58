/*
 * Round-trips text through the narrowing, compressing and inflating helpers, then feeds the
 * inflater wrong lengths and damaged data. Inflating needs the original length passed beside the
 * packed bytes, so the caller must keep it.
 */
#include "Core/PluginQVB/ScriptCompression.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptCompression, TextsSurviveCompression)
{
    std::string text;
    ASSERT_TRUE(ScriptCompression::Narrow(WideString(u"<?xml caf\u00e9?>"), text));
    std::vector<uint8_t> packed;
    ASSERT_TRUE(ScriptCompression::Compress(text, packed));
    std::string back;
    ASSERT_TRUE(ScriptCompression::Inflate(packed, static_cast<uint32_t>(text.size()), back));
    EXPECT_EQ(back, text);
    // Bytes after the zlib stream are ignored.
    packed.insert(packed.end(), {0x3F, 0x1F, 0, 0, 0, 0});
    ASSERT_TRUE(ScriptCompression::Inflate(packed, static_cast<uint32_t>(text.size()), back));
    EXPECT_EQ(back, text);
    // U+00E9 narrows above, while U+2603 does not and must be reported, not replaced.
    EXPECT_FALSE(ScriptCompression::Narrow(WideString(u"\u2603"), text));
}

TEST(ScriptCompression, ImpossibleLengthsAreRefusedBeforeAllocating)
{
    std::vector<uint8_t> packed;
    ASSERT_TRUE(ScriptCompression::Compress(std::string(100, 'a'), packed));
    std::string back;
    EXPECT_FALSE(ScriptCompression::Inflate(packed, 0xFFFFFFFFu, back));
    EXPECT_FALSE(ScriptCompression::Inflate(packed, ScriptCompression::kMaxTextBytes + 1, back));
    // Deflate expands at most about 1032 to 1, so 2000 times the packed size can be refused from
    // the two sizes alone.
    EXPECT_FALSE(ScriptCompression::Inflate(packed, static_cast<uint32_t>(packed.size() * 2000), back));
    // Too small a length, a cut stream and garbage all fail.
    EXPECT_FALSE(ScriptCompression::Inflate(packed, 50, back));
    std::vector<uint8_t> cut(packed.begin(), packed.begin() + 4);
    EXPECT_FALSE(ScriptCompression::Inflate(cut, 100, back));
    EXPECT_FALSE(ScriptCompression::Inflate(std::vector<uint8_t>(20, 0x55), 100, back));
}

} // namespace
