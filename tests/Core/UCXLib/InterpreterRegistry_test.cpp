/*
 * Checks the table of MIME type, extension and component type rows, and the interpreters made from
 * it. Listing goes by row index through GetEntry, while CreateInterpreter goes by MIME type and
 * fills an out pointer. The instance then answers questions about its type, extensions and
 * abilities. Most tests give it back through ReleaseInterpreter under the same MIME type, but the
 * chunk test deletes it directly. Two families are compared: chunk interpreters without extensions
 * and media interpreters with a list of them.
 */
#include "Core/UCXLib/BuiltInInterpreterRegistry.h"
#include "Core/UCXLib/InterpreterRegistry.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {
// One row as GetEntry reports it, with an empty extension for the types that have none.
struct Expected {
    const char16_t* mimeType;
    const char16_t* extension;
    uint32_t typeCode;
};

// Order matters, because row i here is compared with entry i of the registry. Neither text column
// is a unique key: video/mpeg stands at index 9 with MPEG and again at 15 with M1V, and MP3 and
// MP2 each appear under two MIME types.
const Expected kRows[] = {
    {u"application/x-qv-track", u"", kTypeAnimationTrack}, {u"application/x-qv-behavior", u"", kTypeBehavior},
    {u"image/x-qv-image-qx", u"", kTypeImage},             {u"image/x-qv-image-qj", u"", kTypeImage},
    {u"model/x-qv-model-qx", u"", kTypeModel},             {u"model/x-qv-model-qj", u"", kTypeModel},
    {u"audio/x-qv-sound-qx", u"", kTypeSound},             {u"audio/x-qv-sound-qj", u"", kTypeSound},
    {u"video/avi", u"AVI", kTypeVideo},                     {u"video/mpeg", u"MPEG", kTypeVideo},
    {u"video/mpg", u"MPG", kTypeVideo},                     {u"video/mpe", u"MPE", kTypeVideo},
    {u"video/quicktime", u"QT", kTypeVideo},                {u"video/x-ms-asf", u"ASF", kTypeVideo},
    {u"video/x-ms-wmv", u"WMV", kTypeVideo},                {u"video/mpeg", u"M1V", kTypeVideo},
    {u"audio/mpeg3", u"MP3", kTypeMusic},                   {u"audio/x-mpeg-3", u"MP3", kTypeMusic},
    {u"audio/mpeg", u"MP2", kTypeMusic},                    {u"audio/x-mpeg", u"MP2", kTypeMusic},
};

TEST(InterpreterRegistry, ListsTheTwentyRowsInOrder)
{
    IInterpreterRegistry& registry = BuiltInInterpreterRegistry::Instance();
    // The count must hold before the loop, which uses the same 20 as its bound for both tables.
    ASSERT_EQ(registry.GetCount(), 20);
    for (int32_t i = 0; i < 20; ++i) {
        // Each buffer has one element more than the length passed, 64 against 63 and 8 against 7,
        // so a zero remains at the end if the call fills the whole length.
        char16_t mime[64] = {};
        // Starts with an x so that a row without an extension proves GetEntry writes an empty
        // string and does not just skip the buffer.
        char16_t extension[8] = {u'x'};
        uint32_t type = 0;
        ASSERT_TRUE(registry.GetEntry(i, 63, mime, 7, extension, &type));
        EXPECT_EQ(std::u16string(mime), kRows[i].mimeType) << i;
        EXPECT_EQ(std::u16string(extension), kRows[i].extension) << i;
        EXPECT_EQ(type, kRows[i].typeCode) << i;
    }
    // Valid indexes run from 0 to 19, so the first one past the end and a negative one both answer
    // false. Null outputs with zero lengths are accepted along the way.
    EXPECT_FALSE(registry.GetEntry(20, 0, nullptr, 0, nullptr, nullptr));
    EXPECT_FALSE(registry.GetEntry(-1, 0, nullptr, 0, nullptr, nullptr));

    // A null MIME buffer still gets the rest; a short one the first characters.
    char16_t extension[8] = {};
    uint32_t type = 0;
    EXPECT_TRUE(registry.GetEntry(8, 0, nullptr, 7, extension, &type));
    EXPECT_EQ(std::u16string(extension), u"AVI");
    EXPECT_EQ(type, kTypeVideo);
    char16_t shortMime[9] = {};
    // Row 1 is application/x-qv-behavior, and a length of 8 cuts it to applicat. The comparison
    // takes exactly 8 characters, so it does not depend on where a terminator goes.
    EXPECT_TRUE(registry.GetEntry(1, 8, shortMime, 0, nullptr, nullptr));
    EXPECT_EQ(std::u16string(shortMime, 8), u"applicat");
}

TEST(InterpreterRegistry, MakesTheFirstMatchingRowsInterpreterExactlyByMimeType)
{
    IInterpreterRegistry& registry = InterpreterRegistry::Instance();
    IInterpreter* interpreter = nullptr;
    // Two rows carry this MIME type, and the lookup still yields a single interpreter.
    ASSERT_TRUE(registry.CreateInterpreter(u"video/mpeg", &interpreter));
    uint32_t type = 0;
    interpreter->GetComponentType(&type);
    EXPECT_EQ(type, kTypeVideo);
    registry.ReleaseInterpreter(u"video/mpeg", interpreter);

    IInterpreter* none = nullptr;
    // The match is case-sensitive: video/avi is in the table, but its upper-case form finds
    // nothing and the out pointer is still null afterwards.
    EXPECT_FALSE(registry.CreateInterpreter(u"VIDEO/AVI", &none));
    EXPECT_EQ(none, nullptr);
    // Releasing null under a MIME type that no row has must be harmless, so a caller may release
    // after a failed creation.
    registry.ReleaseInterpreter(u"no/such-type", nullptr);
}

// The chunk interpreters share one frame; each serves its type and no
// extension, and a decoder that is not built yet refuses with its code.
TEST(InterpreterRegistry, ChunkInterpretersAnswerTheirCommonFrame)
{
    // The code and source are those of the exception that the interpreter raises, and they differ
    // for each component type.
    struct Row {
        const char16_t* mimeType;
        uint32_t typeCode;
        HRESULT code;
        const char16_t* source;
    };
    const Row rows[] = {
        {u"application/x-qv-track", kTypeAnimationTrack, MakeHResult(0x80044812u), u"Core\\PluginQVA\\QVAInterpreter"},
        {u"application/x-qv-behavior", kTypeBehavior, MakeHResult(0x80044844u), u"Core\\PluginQVB\\QVBInterpreter"},
        {u"image/x-qv-image-qx", kTypeImage, MakeHResult(0x80044876u), u"Core\\PluginQVI\\QVIInterpreter"},
        {u"model/x-qv-model-qj", kTypeModel, MakeHResult(0x800448A8u), u"Core\\PluginQVM\\QVMInterpreter"},
        {u"audio/x-qv-sound-qx", kTypeSound, MakeHResult(0x8004490Cu), u"Core\\PluginQVS\\QVSInterpreter"},
    };
    for (const Row& row : rows) {
        IInterpreter* made = nullptr;
        ASSERT_TRUE(InterpreterRegistry::Instance().CreateInterpreter(row.mimeType, &made));
        // The instance is deleted directly instead of going through ReleaseInterpreter, so it is
        // also freed when a later assertion leaves the test early.
        std::unique_ptr<IInterpreter> interpreter(made);
        bool can = false;
        EXPECT_EQ(interpreter->CanRead(&can), S_OK);
        EXPECT_TRUE(can);
        EXPECT_EQ(interpreter->CanWrite(&can), S_OK);
        EXPECT_TRUE(can);
        uint32_t type = 0;
        interpreter->GetComponentType(&type);
        EXPECT_EQ(type, row.typeCode);
        // Starts at -1 so that the expected 0 has to be written by the call.
        int32_t count = -1;
        interpreter->GetExtensionCount(&count);
        EXPECT_EQ(count, 0);
        char16_t buffer[4] = {u'k', 0};
        // With no extensions, even index 0 is out of range. The call answers 1, a success code
        // other than S_OK, and leaves the k in the buffer.
        EXPECT_EQ(interpreter->GetExtension(0, buffer, 4), 1);
        EXPECT_EQ(buffer[0], u'k');
        // A null out pointer raises instead of returning an error code. The refused Read below
        // carries the same code and source, so the code alone does not tell these causes apart.
        EXPECT_TRUE(RaisesQVException([&] { interpreter->CanRead(nullptr); }, row.code, row.source));
        EXPECT_TRUE(RaisesQVException([&] { interpreter->GetComponentType(nullptr); }, row.code, row.source));
        EXPECT_TRUE(RaisesQVException([&] { interpreter->Read(nullptr, row.mimeType, u"", nullptr, nullptr); },
                                      row.code, row.source));
    }
}

// Takes two interpreters of one MIME type and releases them one after the other. The second must
// still report its 9 extensions once the first is gone, so releasing one instance must not drop a
// list that another still uses.
TEST(InterpreterRegistry, MediaInterpretersKeepTheirExtensionListsWhileInstancesLive)
{
    IInterpreter* first = nullptr;
    IInterpreter* second = nullptr;
    ASSERT_TRUE(InterpreterRegistry::Instance().CreateInterpreter(u"video/avi", &first));
    ASSERT_TRUE(InterpreterRegistry::Instance().CreateInterpreter(u"video/avi", &second));
    int32_t count = 0;
    first->GetExtensionCount(&count);
    // The list belongs to the interpreter, not to the matched row: the video/avi row names only
    // AVI, yet the instance reports 9.
    EXPECT_EQ(count, 9);
    char16_t buffer[8] = {u'z', 0};
    first->GetExtension(1, buffer, 7);
    EXPECT_EQ(std::u16string(buffer), u"MOV");
    buffer[0] = u'z';
    buffer[1] = 0;
    // Indexes 0 to 8 are valid. Index 9 leaves the buffer as it was, like the chunk interpreters,
    // but answers S_OK where they answer 1, so the result does not show that nothing was written.
    EXPECT_EQ(first->GetExtension(9, buffer, 7), S_OK);
    EXPECT_EQ(std::u16string(buffer), u"z");
    // Starts true so that the false has to come from CanWrite.
    bool can = true;
    first->CanWrite(&can);
    EXPECT_FALSE(can);
    // Write reports its refusal as a return value, while Read below raises an exception. Callers
    // have to handle both ways.
    EXPECT_EQ(first->Write(nullptr, nullptr, nullptr, nullptr), E_NOTIMPL);
    EXPECT_TRUE(RaisesQVException([&] { first->Read(nullptr, u"video/avi", nullptr, nullptr, nullptr); },
                                  MakeHResult(0x80044DBCu), u"PluginWMM\\WMMInterpreter"));
    InterpreterRegistry::Instance().ReleaseInterpreter(u"video/avi", first);
    second->GetExtensionCount(&count);
    EXPECT_EQ(count, 9);
    InterpreterRegistry::Instance().ReleaseInterpreter(u"video/avi", second);

    IInterpreter* music = nullptr;
    ASSERT_TRUE(InterpreterRegistry::Instance().CreateInterpreter(u"audio/mpeg", &music));
    music->GetExtensionCount(&count);
    // Again more than the row holds: audio/mpeg is listed with MP2 alone, but its interpreter
    // serves two extensions.
    EXPECT_EQ(count, 2);
    uint32_t type = 0;
    music->GetComponentType(&type);
    EXPECT_EQ(type, kTypeMusic);
    InterpreterRegistry::Instance().ReleaseInterpreter(u"audio/mpeg", music);
}
} // namespace
