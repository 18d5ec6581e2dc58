/*
 * Drives a CanonicalFormBuilder by hand, element by element, and checks what Finish makes of a
 * behavior item and the objects that use it. The item carries an encoded behavior document; an
 * object that refers to it, directly or through another object, gains the parameters defined there
 * but keeps values it set itself. Parameters are read only after Finish, and an item whose block
 * is absent or cannot be decoded makes Finish throw.
 */
#include "Core/TransM/CanonicalFormBuilder.h"
#include "Core/TransM/TagConverter.h"
#include "Core/Utility/ByteBlock.h"
#include "tests/support/ChunkStreams.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

// Defines one bounded float and one list. The list's value holds both a comma and a semicolon, and
// must come through as the same text.
constexpr char kBehaviorXml[] =
    "<?xml version=\"1.0\"?><BEHAVIOR NAME=\"Spin\" VERSION=\"2\"><HEADER>"
    "<PARAM NAME=\"speed\" FORMALNAME=\"Speed\" TYPE=\"FLOAT\" VALUE=\"1\" MIN=\"1\" MAX=\"9\" ANIMATABLE=\"-1\"/>"
    "<PARAM NAME=\"mode\" FORMALNAME=\"Mode\" TYPE=\"LIST\" VALUE=\"a,b;1\"/>"
    "</HEADER><SCRIPT><![CDATA[spin();]]></SCRIPT></BEHAVIOR>";

const Guid kItem(0xB0, 0, 0, 0);

std::unique_ptr<DataValueRef> Text(const char16_t* text)
{
    auto value = std::make_unique<DataValueRef>();
    value->SetString(text);
    return value;
}

std::unique_ptr<DataValueRef> Long(int32_t number)
{
    auto value = std::make_unique<DataValueRef>();
    value->SetLong(number);
    return value;
}

struct BehaviorMerge : ::testing::Test {
    TagConverter converter;
    std::unique_ptr<CanonicalForm> form;
    // Built from the two members above, so it has to be declared after them: members are
    // initialised in order of declaration.
    CanonicalFormBuilder builder{form, converter, nullptr};

    // Adds one object and returns the builder's own record of it, which the caller does not own. A
    // null dataId or sourceId leaves that attribute out altogether, and each property becomes a
    // nested element with a name and a value.
    CFBase* Object(const Guid& id, const Guid* dataId, const Guid* sourceId,
                   std::initializer_list<std::pair<const char16_t*, const char16_t*>> properties = {})
    {
        builder.StartElement(2505, 0);
        builder.Attribute(3009, std::make_unique<DataValueRef>(id));
        if (dataId)
            builder.Attribute(3001, std::make_unique<DataValueRef>(*dataId));
        if (sourceId)
            builder.Attribute(3003, std::make_unique<DataValueRef>(*sourceId));
        for (const auto& [name, value] : properties) {
            builder.StartElement(4000, 0);
            builder.Attribute(4001, Text(name));
            builder.Attribute(4002, Text(value));
            builder.EndElement(4000);
        }
        builder.EndElement(2505);
        return builder.FindObject(id);
    }
    // With a null block the item is written without attribute 3500.
    void Item(const std::vector<uint8_t>* block)
    {
        builder.StartElement(2511, 0);
        builder.Attribute(3006, Long(0x1000400));
        builder.Attribute(3009, std::make_unique<DataValueRef>(kItem));
        if (block)
            builder.Attribute(3500, std::make_unique<DataValueRef>(
                                        ByteBlock(block->data(), static_cast<int32_t>(block->size()))));
        builder.EndElement(2511);
    }
};

TEST_F(BehaviorMerge, UsersGetTheDefinitionsAndKeepTheirValues)
{
    const std::vector<uint8_t> file = PlainBehaviorFile(kBehaviorXml);
    builder.StartElement(2504, 4);
    CFBase* named = Object(Guid(1, 0, 0, 0), &kItem, nullptr, {{u"speed", u"7.25"}, {u"extra", u"x"}});
    CFBase* plain = Object(Guid(2, 0, 0, 0), &kItem, nullptr);
    const Guid namedId(1, 0, 0, 0);
    // Has no data id of its own and reaches the item only through the first object.
    CFBase* instance = Object(Guid(3, 0, 0, 0), nullptr, &namedId);
    CFBase* stranger = Object(Guid(4, 0, 0, 0), nullptr, nullptr);
    // Comes after its users, so the definitions can be merged only once everything has been read.
    Item(&file);
    builder.EndElement(2504);
    builder.Finish();

    const CBVSParam& speed = named->GetParameter(u"speed");
    EXPECT_EQ(speed.GetType(), CBVSParam::kFloat);
    // The object's own 7.25 replaces the default of 1, while type, maximum and formal name come
    // from the definition. The property the behavior does not define stays a plain string.
    EXPECT_FLOAT_EQ(speed.GetValue().AsFloat(), 7.25f);
    EXPECT_FLOAT_EQ(speed.GetMax(), 9.0f);
    EXPECT_TRUE(speed.IsAnimatable());
    EXPECT_EQ(speed.GetFormalName(), WideString(u"Speed"));
    EXPECT_EQ(named->GetParameter(u"mode").GetValueText(), WideString(u"a,b;1"));
    EXPECT_EQ(named->GetParameter(u"extra").GetType(), CBVSParam::kString);

    for (CFBase* user : {plain, instance}) {
        ASSERT_TRUE(user->HasParameter(u"speed"));
        // Both get the default of 1. The instance takes the definitions through the first object,
        // but not that object's 7.25.
        EXPECT_FLOAT_EQ(user->GetParameter(u"speed").GetValue().AsFloat(), 1.0f);
        EXPECT_TRUE(user->HasParameter(u"mode"));
    }
    // Starts at -1 so that a 0 can only have been written by the call.
    int32_t count = -1;
    stranger->GetParameterCount(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(BehaviorMerge, ItemsWithoutADecodableBlockFailTheFinish)
{
    const std::vector<uint8_t> broken = PlainBehaviorFile("<?xml version=\"1.0\"?><BEHAVIOR>");
    const std::vector<uint8_t> garbage = {1, 2, 3, 4, 5};
    // No block at all, a well-formed file whose XML is never closed, and five bytes that are no
    // behavior file. The cast gives the list's elements one common type.
    for (const std::vector<uint8_t>* block : {static_cast<const std::vector<uint8_t>*>(nullptr), &broken, &garbage}) {
        // A fresh form and builder for each block, so one failed Finish leaves nothing behind for
        // the next.
        std::unique_ptr<CanonicalForm> slot;
        CanonicalFormBuilder local{slot, converter, nullptr};
        local.StartElement(2504, 1);
        local.StartElement(2511, 0);
        local.Attribute(3006, Long(0x1000400));
        local.Attribute(3009, std::make_unique<DataValueRef>(kItem));
        if (block)
            local.Attribute(3500, std::make_unique<DataValueRef>(
                                      ByteBlock(block->data(), static_cast<int32_t>(block->size()))));
        local.EndElement(2511);
        local.EndElement(2504);
        EXPECT_ANY_THROW(local.Finish());
    }
}

} // namespace
