/*
 * Pins the numbers that tie element types and attribute ids to file tags, and the value kind that
 * KindOfTag gives for a tag. Conversions are checked in both directions, and a number with no
 * partner must raise an exception instead of returning a default.
 */
#include "Core/TransM/AttributeTags.h"
#include "Core/TransM/TagConverter.h"
#include "tests/support/RaisesQVException.h"

#include <gtest/gtest.h>

namespace {
constexpr char16_t kSource[] = u"Core\\TransM\\TagConverter";

TEST(TagConverter, ElementTagsBothWays)
{
    const TagConverter converter;
    for (int32_t type = 0; type <= 11; ++type) {
        EXPECT_EQ(converter.ElementToTag(type), 2500 + type);
        EXPECT_EQ(converter.TagToElement(static_cast<uint16_t>(2500 + type)), type);
    }
    // Type 12 breaks the 2500 + type pattern: its tag is 2999, and 2512 belongs to no element.
    EXPECT_EQ(converter.ElementToTag(12), 2999);
    EXPECT_EQ(converter.TagToElement(2999), 12);
    EXPECT_TRUE(RaisesQVException([&] { converter.ElementToTag(13); }, E_FAIL, kSource));
    EXPECT_TRUE(RaisesQVException([&] { converter.TagToElement(2512); }, E_FAIL, kSource));
}

TEST(TagConverter, AttributeLookups)
{
    const TagConverter converter;
    const struct {
        int32_t id;
        uint16_t tag;
    } pairs[] = {{22, 4506}, {23, 4500}, {3, 3003}, {19, 3500}, {20, 3024}, {21, 3025}, {61, 6500},
                 {75, 7510}, {77, 7502}, {111, 9519}, {107, 9500}, {38, 10000}, {60, 11010}, {144, 11516}};
    for (const auto& pair : pairs) {
        EXPECT_EQ(converter.AttributeToTag(pair.id), pair.tag) << pair.id;
        EXPECT_EQ(converter.TagToAttribute(pair.tag), pair.id) << pair.tag;
    }
}

TEST(TagConverter, EveryAttributeButShadeTypeRoundTrips)
{
    const TagConverter converter;
    for (int32_t id = 0; id <= 144; ++id) {
        if (id == 106) {
            EXPECT_TRUE(RaisesQVException([&] { converter.AttributeToTag(id); }, E_FAIL, kSource));
            continue;
        }
        // Coming back to the same id also proves that no two attributes share a tag, which a
        // reader needs to tell them apart.
        EXPECT_EQ(converter.TagToAttribute(converter.AttributeToTag(id)), id) << id;
    }
}

TEST(TagConverter, TagsWithoutAttributesFail)
{
    const TagConverter converter;
    // Having a value kind is not enough to have an attribute: 4001 is a String tag in the table
    // below, yet it is refused here.
    for (const uint16_t tag : {9009, 4000, 4001, 2501, 3011, 5005})
        EXPECT_TRUE(RaisesQVException([&] { converter.TagToAttribute(tag); }, E_FAIL, kSource)) << tag;
}

TEST(AttributeTags, KindsOfTags)
{
    // KindOfTag and the converter differ at the edges: 2500 and 2999 convert to element types 0
    // and 12, but their kind is Unknown.
    const struct {
        uint16_t tag;
        TagKind kind;
    } rows[] = {{2501, TagKind::Element},  {2511, TagKind::Element},  {2500, TagKind::Unknown},
                {2999, TagKind::Unknown},  {3000, TagKind::Unknown},  {3011, TagKind::Unknown},
                {4000, TagKind::PropertyElement}, {4001, TagKind::String}, {4002, TagKind::String},
                {3500, TagKind::Blob},     {3001, TagKind::Id},       {3004, TagKind::Boolean},
                {5002, TagKind::Rotation}, {5001, TagKind::Vector},   {6505, TagKind::Color},
                {4504, TagKind::Float},    {4508, TagKind::Long},     {9009, TagKind::Unknown}};
    for (const auto& row : rows)
        EXPECT_EQ(KindOfTag(row.tag), row.kind) << row.tag;
}
} // namespace
