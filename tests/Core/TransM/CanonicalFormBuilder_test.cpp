/*
 * Feeds a CanonicalFormBuilder the start, attribute and end calls of a presentation by number,
 * then checks the tree it leaves in the form and the lookups it offers by object id, data owner
 * and type code. The fixture shares one form between builder and tests, and a node enters the
 * lookups once its element is ended. The last test takes the longer path: it writes bytes with
 * PresentationFileBuilder and reads them back into a form.
 */
#include "Core/TransM/CanonicalFormBuilder.h"
#include "Core/TransM/TagConverter.h"
#include "tests/support/PresentationFileBuilder.h"
#include "tests/support/PresentationFiles.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {
using Ids = PresentationFileBuilder::Ids;

// This helper and the two below make a new value per call and pass it on as a temporary, so no
// test keeps a pointer to it.
std::unique_ptr<DataValueRef> Text(const char16_t* text)
{
    auto value = std::make_unique<DataValueRef>();
    value->SetString(text);
    return value;
}

std::unique_ptr<DataValueRef> Id(const Guid& id) { return std::make_unique<DataValueRef>(id); }

std::unique_ptr<DataValueRef> Long(int32_t number)
{
    auto value = std::make_unique<DataValueRef>();
    value->SetLong(number);
    return value;
}

struct BuilderFixture : ::testing::Test {
    TagConverter converter;
    std::unique_ptr<CanonicalForm> form;
    // Declared after form and converter because members are constructed in declaration order and
    // destroyed in reverse. The form pointer is still null here; the builder fills it through the
    // reference.
    CanonicalFormBuilder builder{form, converter, nullptr};

    CFBase* Root()
    {
        CFBase* root = nullptr;
        form->GetRoot(&root);
        return root;
    }
    // An object element under the root list, with the given ids (null:
    // attribute left out).
    CFBase* Object(const Guid* objectId, const Guid* dataId, const Guid* sourceId)
    {
        // The second argument is the announced number of children, here none. A root must already
        // be open, or this element would itself become the root.
        builder.StartElement(2505, 0);
        if (objectId)
            builder.Attribute(3009, Id(*objectId));
        if (dataId)
            builder.Attribute(3001, Id(*dataId));
        if (sourceId)
            builder.Attribute(3003, Id(*sourceId));
        builder.EndElement(2505);
        // The node just ended is the last child of the root, so its index is the count less one.
        int32_t count = 0;
        Root()->GetChildCount(&count);
        return Root()->GetChild(count - 1);
    }
};

TEST_F(BuilderFixture, SingleElementBecomesAClosedRoot)
{
    builder.StartElement(2501, 0);
    builder.EndElement(2501);
    builder.Finish();
    ASSERT_NE(Root(), nullptr);
    EXPECT_EQ(Root()->GetType(), kDocument);
    bool closed = false;
    Root()->GetClosed(&closed);
    EXPECT_TRUE(closed);
    // Starts at -1 so that a call which wrote nothing could not pass for a count of zero.
    int32_t count = -1;
    Root()->GetChildCount(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(BuilderFixture, PropertyElementsBecomeTextParameters)
{
    // The inner property opens between the name and the value of the outer one, so the builder has
    // to keep one pending name per level. After the inner end, the value "x" belongs to "outer"
    // again. The value that follows the outer end has no open property and adds no parameter,
    // which leaves two.
    builder.StartElement(2505, 0);
    builder.StartElement(4000, 0);
    builder.Attribute(4001, Text(u"outer"));
    builder.StartElement(4000, 0);
    builder.Attribute(4001, Text(u"inner"));
    builder.Attribute(4002, Text(u"1 2 3"));
    builder.EndElement(4000);
    builder.Attribute(4002, Text(u"x"));
    builder.EndElement(4000);
    builder.Attribute(4002, Text(u"stray"));
    builder.EndElement(2505);
    CFBase* node = Root();
    ASSERT_TRUE(node->HasParameter(u"inner"));
    EXPECT_EQ(node->GetParameter(u"inner").GetType(), 2);
    EXPECT_EQ(node->GetParameter(u"inner").GetValue().AsString(), WideString(u"1 2 3"));
    EXPECT_EQ(node->GetParameter(u"outer").GetValue().AsString(), WideString(u"x"));
    int32_t count = 0;
    node->GetParameterCount(&count);
    EXPECT_EQ(count, 2);
}

TEST_F(BuilderFixture, IndexesOfClosedNodes)
{
    const Guid a(1, 0, 0, 0), b(2, 0, 0, 0), data(9, 0, 0, 0), later(5, 0, 0, 0);
    // Six children are announced and six follow: four through Object, the one written out here and
    // the 2511 element, which takes index 5. That brings the pending count to 0.
    builder.StartElement(2504, 6);
    CFBase* first = Object(&a, &data, nullptr);
    CFBase* user = nullptr;
    builder.StartElement(2505, 0);
    builder.Attribute(3009, Id(b));
    // Carries no data id of its own. Its source `a` is already closed and has one, so this node is
    // listed as a user of `data` too.
    builder.Attribute(3003, Id(a));
    builder.EndElement(2505);
    user = Root()->GetChild(1);
    Object(&a, nullptr, nullptr);
    // No node with the id `later` is known when this one closes, so it is filed under no owner.
    Object(&b, nullptr, &later);
    Object(nullptr, nullptr, nullptr);
    builder.StartElement(2511, 0);
    builder.Attribute(3006, Long(0x1000400));
    builder.EndElement(2511);
    builder.EndElement(2504);

    EXPECT_EQ(builder.FindObject(a), first) << "the first node with an id wins";
    EXPECT_EQ(builder.GetUsersOf(data), (std::vector<CFBase*>{first, user}));
    EXPECT_TRUE(builder.GetUsersOf(later).empty()) << "a source closed later gives no owner";
    EXPECT_EQ(builder.GetItemsOfType(0x1000400), (std::vector<CFBase*>{Root()->GetChild(5)}));
    int32_t pending = -1;
    Root()->GetPendingChildCount(&pending);
    EXPECT_EQ(pending, 0);
}

TEST_F(BuilderFixture, UsersOfEachOwnerKeepTheirClosingOrderWhenInterleaved)
{
    const Guid x(7, 0, 0, 0), y(8, 0, 0, 0);
    builder.StartElement(2504, 5);
    CFBase* x1 = Object(nullptr, &x, nullptr);
    CFBase* y1 = Object(nullptr, &y, nullptr);
    // Asked for while the file is still being read: later users join.
    EXPECT_EQ(builder.GetUsersOf(x), (std::vector<CFBase*>{x1}));
    // Closes after the lookup above, so a lookup must not freeze the lists.
    CFBase* x2 = Object(nullptr, &x, nullptr);
    CFBase* y2 = Object(nullptr, &y, nullptr);
    CFBase* x3 = Object(nullptr, &x, nullptr);
    builder.EndElement(2504);

    EXPECT_EQ(builder.GetUsersOf(x), (std::vector<CFBase*>{x1, x2, x3}));
    EXPECT_EQ(builder.GetUsersOf(y), (std::vector<CFBase*>{y1, y2}));
    // An id without users gives an empty list, not an error.
    EXPECT_TRUE(builder.GetUsersOf(Guid(9, 0, 0, 0)).empty());
}

TEST(CanonicalFormBuilderFromFile, AnnouncedChildrenThatNeverCameStayPending)
{
    PresentationFileBuilder file(Ids::Table);
    // Three children are announced but two written: 3 - 2 leaves one pending, and ending the list
    // does not clear it. Index 2 therefore yields null.
    file.Header().Begin(fixture::kList, 3);
    file.Begin(fixture::kObject, 0).Long(fixture::kTypeCode, 1).End();
    file.Begin(fixture::kObject, 0).Long(fixture::kTypeCode, 2).End();
    file.End();
    const auto form = ReadPresentationBytes(file.Bytes());
    CFBase* root = nullptr;
    form->GetRoot(&root);
    int32_t count = 0, pending = 0;
    root->GetChildCount(&count);
    root->GetPendingChildCount(&pending);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(pending, 1);
    EXPECT_EQ(root->GetChild(2), nullptr);
}
} // namespace
