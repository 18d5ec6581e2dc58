// A presentation with a header, document, component objects, a time context
// with its object state and link, and a library item, written once by the
// engine's writer and once by the fixture builder: both must be the same
// bytes and read back into the same canonical form, in both id encodings.
#include "Core/TransM/CanonicalForm.h"
#include "tests/support/ChunkStreams.h"
#include "tests/support/PresentationFileBuilder.h"
#include "tests/support/PresentationFiles.h"

#include <gtest/gtest.h>

namespace {
using Ids = PresentationFileBuilder::Ids;

// The shift binds tighter than the or, so the second part is 0x33332222, two 16-bit halves with
// the first one low.
const Guid kSceneId(0x11111111u, 0x2222u | 0x3333u << 16, 0x44444444u, 0x55555555u);
const Guid kModelId(0xA0A0A0A0u, 1, 2, 3);
const Guid kModelDataId(0xB0B0B0B0u, 4, 5, 6);
const Guid kContextId(0xC0C0C0C0u, 7, 8, 9);
const Guid kStateId(0xD0D0D0D0u, 10, 11, 12);
const Guid kBehaviorItemId(0xE0E0E0E0u, 13, 14, 15);
// This id, like the null id, has a fixed index in the id table, so it must come back unchanged
// even where other ids are replaced.
const Guid kAllOnes(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
const std::vector<uint8_t> kEmbedded = PlainBehaviorFile();

// Picks the setter from the exact static type, so callers spell the type out: int32_t{0} and
// int16_t{1} give different kinds. Any type not listed goes to SetBlock, which is how a ByteBlock
// is stored; text must therefore be wrapped in WideString, since a bare literal is an array type.
template <typename T>
DataValueRef Value(const T& value)
{
    DataValueRef ref;
    if constexpr (std::is_same_v<T, int32_t>)
        ref.SetLong(value);
    else if constexpr (std::is_same_v<T, float>)
        ref.SetFloat(value);
    else if constexpr (std::is_same_v<T, bool>)
        ref.SetBool(value);
    else if constexpr (std::is_same_v<T, WideString>)
        ref.SetString(value);
    else if constexpr (std::is_same_v<T, Guid>)
        ref.SetGuid(value);
    else if constexpr (std::is_same_v<T, Vector3>)
        ref.SetVector(value);
    else if constexpr (std::is_same_v<T, EulerRotation>)
        ref.SetRotation(value);
    else if constexpr (std::is_same_v<T, Color>)
        ref.SetColor(value);
    else if constexpr (std::is_same_v<T, int16_t>)
        ref.SetShort(value);
    else
        ref.SetBlock(value);
    return ref;
}

// Returns the new node so that calls can be nested: the inner call runs first, and the result is
// the deepest node. Add(*Add(*document, kLibrary), kLibraryItem) hangs a library under the
// document and returns the item.
CFBase* Add(CFBase& parent, int32_t type)
{
    auto* node = new CFBase(type);
    parent.AddChild(node);
    return node;
}

// The presentation as an exporter builds it; the format marker is the text
// "1" when written and reads back as the number 1.
std::unique_ptr<CFBase> SampleForm(bool asRead)
{
    auto document = std::make_unique<CFBase>(kDocument);
    document->SetAttribute(kAttrFormatMarker, asRead ? Value(int16_t{1}) : Value(WideString(u"1")));
    // Attributes are set in the order in which SampleFile writes their records, so the two
    // functions can be compared step by step. Attribute 13 is tag 3018 there, and 23 is the name.
    // A value changed here must be changed there as well.
    document->SetAttribute(13, Value(int32_t{0}));
    document->SetAttribute(kAttrPresentationWidth, Value(int32_t{640}));
    document->SetAttribute(kAttrPresentationHeight, Value(int32_t{480}));
    document->SetAttribute(kAttrDocumentId, Value(kAllOnes));
    document->SetAttribute(kAttrDocumentParentId, Value(Guid()));
    document->SetAttribute(23, Value(WideString(u"Demo \u00e9t\u00e9")));

    CFBase* top = Add(*Add(*Add(*document, kComponentSection), kComponentTree), kList);
    CFBase* scene = Add(*top, kObject);
    scene->SetAttribute(kAttrTypeCode, Value(int32_t{0x1000001}));
    scene->SetAttribute(kAttrObjectId, Value(kSceneId));
    scene->SetAttribute(37, Value(Color(0.1f, 0.2f, 0.3f, 1.0f)));
    scene->SetAttribute(39, Value(true));
    CFBase* model = Add(*scene, kObject);
    model->SetAttribute(kAttrDataId, Value(kModelDataId));
    model->SetAttribute(kAttrTypeCode, Value(int32_t{0x3000008}));
    model->SetAttribute(kAttrObjectId, Value(kModelId));
    model->SetAttribute(22, Value(false));
    model->SetAttribute(27, Value(-1.0f));
    model->SetAttribute(32, Value(Vector3(1.5f, -2.0f, 300.0f)));
    model->SetAttribute(33, Value(EulerRotation(0.5f, 1.0f, -0.25f)));
    // The parameter holds text, so its value is written as it stands. A float 2.5 would come out
    // as 2.500000 and no longer match the fixture's property.
    model->SetParameter(u"speed", [] {
        CBVSParam parameter;
        parameter.SetType(2);
        parameter.GetValue().SetString(u"2.5");
        return parameter;
    }());

    CFBase* context = Add(*Add(*document, kTimeContextList), kTimeContext);
    context->SetAttribute(kAttrTimeOwnerId, Value(kSceneId));
    context->SetAttribute(kAttrStartTime, Value(int32_t{0}));
    context->SetAttribute(kAttrEndTime, Value(int32_t{5000}));
    context->SetAttribute(kAttrObjectId, Value(kContextId));
    context->SetAttribute(kAttrContextValue, Value(int32_t{3}));
    CFBase* state = Add(*Add(*context, kList), kObject);
    // The state has its own id and points to the model as its source. The link below carries the
    // state's id, not the model's, so kStateId is used twice and kModelId appears in both the tree
    // and the context.
    state->SetAttribute(kAttrSourceObjectId, Value(kModelId));
    state->SetAttribute(kAttrTypeCode, Value(int32_t{0x3000008}));
    state->SetAttribute(kAttrObjectId, Value(kStateId));
    CFBase* link = Add(*Add(*context, kLinkList), kObjectLink);
    link->SetAttribute(kAttrTimeOwnerId, Value(kSceneId));
    link->SetAttribute(kAttrTypeCode, Value(int32_t{0x3000008}));
    link->SetAttribute(kAttrStartTime, Value(int32_t{100}));
    link->SetAttribute(kAttrEndTime, Value(int32_t{4000}));
    link->SetAttribute(kAttrObjectId, Value(kStateId));

    CFBase* item = Add(*Add(*document, kLibrary), kLibraryItem);
    item->SetAttribute(kAttrTypeCode, Value(int32_t{0x1000400}));
    item->SetAttribute(kAttrObjectId, Value(kBehaviorItemId));
    item->SetAttribute(kAttrEmbeddedData, Value(ByteBlock(kEmbedded.data(), static_cast<int32_t>(kEmbedded.size()))));
    return document;
}

// The same presentation, record by record, straight from the format.
std::vector<uint8_t> SampleFile(Ids ids)
{
    namespace f = fixture;
    // The builder numbers ids as the writer does, so with an id table the order of the Id calls
    // matters. The document's two ids take the fixed indexes 2 and 1; then scene is 3, model data
    // 4, model 5, context 6, state 7 and library item 8. Later uses repeat those numbers.
    PresentationFileBuilder file(ids);
    file.Header();
    // Begin takes the child count up front, so it must match the child elements that follow: here
    // the component section, the time context list and the library. Properties and plain records
    // do not count.
    file.Begin(f::kDocument, 3).Text(f::kFormatMarker, u"1").Long(3018, 0).Long(3019, 640).Long(3020, 480);
    file.Id(f::kDocumentId, kAllOnes).Id(f::kDocumentParentId, Guid()).Text(f::kName, u"Demo \u00e9t\u00e9");
    file.Begin(f::kComponentSection, 1).Begin(f::kComponentTree, 1).Begin(f::kList, 1);
    file.Begin(f::kObject, 1).Long(f::kTypeCode, 0x1000001).Id(f::kObjectId, kSceneId).Color(10001, 0.1f, 0.2f, 0.3f, 1.0f);
    file.Bool(10002, true);
    file.Begin(f::kObject, 0).Id(f::kDataId, kModelDataId).Long(f::kTypeCode, 0x3000008).Id(f::kObjectId, kModelId);
    // A rotation has the same payload as a vector, three floats, so the builder's Vector serves
    // for tag 5002 too; the tag alone tells the two apart.
    file.Bool(4506, false).Float(4504, -1.0f).Vector(5001, 1.5f, -2.0f, 300.0f).Vector(5002, 0.5f, 1.0f, -0.25f);
    file.Property(u"speed", u"2.5");
    // Closes the model, scene, list, tree and section, leaving the document open for its next
    // child.
    file.End().End().End().End().End();
    file.Begin(f::kTimeContextList, 1).Begin(f::kTimeContext, 2);
    file.Id(f::kTimeOwnerId, kSceneId).Long(f::kStartTime, 0).Long(f::kEndTime, 5000).Id(f::kObjectId, kContextId);
    file.Long(f::kContextValue, 3);
    file.Begin(f::kList, 1).Begin(f::kObject, 0).Id(f::kSourceObjectId, kModelId).Long(f::kTypeCode, 0x3000008);
    file.Id(f::kObjectId, kStateId).End().End();
    file.Begin(f::kLinkList, 1).Begin(f::kObjectLink, 0).Id(f::kTimeOwnerId, kSceneId).Long(f::kTypeCode, 0x3000008);
    file.Long(f::kStartTime, 100).Long(f::kEndTime, 4000).Id(f::kObjectId, kStateId).End().End();
    file.End().End();
    file.Begin(f::kLibrary, 1).Begin(f::kLibraryItem, 0).Long(f::kTypeCode, 0x1000400).Id(f::kObjectId, kBehaviorItemId);
    file.Blob(f::kEmbeddedData, kEmbedded).End().End();
    file.End();
    return file.Bytes();
}

class RoundTrip : public ::testing::TestWithParam<Ids> {};

TEST_P(RoundTrip, WriterAndFixtureBuilderAgree)
{
    const auto sample = SampleForm(false);
    // The cast works because the fixture's encoding values are the same numbers as the engine's.
    const auto engineBytes = WritePresentationBytes(*sample, static_cast<uint32_t>(GetParam()));
    const auto fixtureBytes = SampleFile(GetParam());
    EXPECT_EQ(engineBytes, fixtureBytes);

    const auto expected = SampleForm(true);
    // Both byte strings are read even if they differ, so a mismatch above also shows which side no
    // longer reads back correctly.
    for (const auto* bytes : {&engineBytes, &fixtureBytes}) {
        const auto form = ReadPresentationBytes(*bytes);
        CFBase* root = nullptr;
        form->GetRoot(&root);
        ASSERT_NE(root, nullptr);
        // With an id table the ids read differ from those in the sample, so this cannot be an
        // exact comparison of ids in that case. The next test checks that they stay consistent.
        EXPECT_TRUE(SameForm(*expected, *root));
    }
}

TEST_P(RoundTrip, IdsKeepTheirIdentityWithinAFile)
{
    const auto form = ReadPresentationBytes(SampleFile(GetParam()));
    CFBase* document = nullptr;
    form->GetRoot(&document);
    // The steps down are section, tree, list and scene. The time context list is the document's
    // second child, so the context is found under index 1.
    CFBase* scene = document->GetChild(0)->GetChild(0)->GetChild(0)->GetChild(0);
    CFBase* context = document->GetChild(1)->GetChild(0);
    const Guid sceneId = scene->GetAttribute(kAttrObjectId).AsGuid();
    // The scene's id is stored in two places, and both must read back as the same id, whatever its
    // new value is. Otherwise the context would lose its owner.
    EXPECT_EQ(context->GetAttribute(kAttrTimeOwnerId).AsGuid(), sceneId);
    EXPECT_EQ(document->GetAttribute(kAttrDocumentId).AsGuid(), kAllOnes);
    EXPECT_TRUE(document->GetAttribute(kAttrDocumentParentId).AsGuid().IsNull());
    // Inline ids come back as they were; table ids are new at every load.
    EXPECT_EQ(sceneId == kSceneId, GetParam() == Ids::Inline);
}

// The generator gives the cases readable names in place of 0 and 1; test names may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothIdEncodings, RoundTrip, ::testing::Values(Ids::Inline, Ids::Table),
                         [](const auto& info) { return info.param == Ids::Inline ? "Inline" : "IdTable"; });

TEST(RoundTripEdges, EmptyTextAndEmptyBlobAreAbsentAfterReading)
{
    CFBase root(kObject);
    root.SetAttribute(23, Value(WideString()));
    root.SetAttribute(kAttrEmbeddedData, Value(ByteBlock()));
    // An ordinary value follows the two empty ones, to show that reading goes on correctly past
    // records without a payload.
    root.SetAttribute(kAttrTypeCode, Value(int32_t{7}));
    const auto form = ReadPresentationBytes(WritePresentationBytes(root, kIdEncodingTable));
    CFBase* read = nullptr;
    form->GetRoot(&read);
    EXPECT_FALSE(read->HasAttribute(23));
    EXPECT_FALSE(read->HasAttribute(kAttrEmbeddedData));
    EXPECT_EQ(read->GetAttribute(kAttrTypeCode).AsLong(), 7);
}
} // namespace
