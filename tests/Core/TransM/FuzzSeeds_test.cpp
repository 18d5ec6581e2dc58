// The stored seed corpus of the presentation reader's fuzz target is what the
// fixture builder writes. Set TUVIK_WRITE_FUZZ_SEEDS=1 to rewrite it.
#include "tests/support/ChunkStreams.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/PresentationFileBuilder.h"
#include "tests/support/PresentationFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {
using Ids = PresentationFileBuilder::Ids;
namespace f = fixture;

// One corpus file: its name on disk, its contents, and whether the reader must accept it or throw.
struct Seed {
    const char* name;
    std::vector<uint8_t> bytes;
    bool valid;
};

// Writes the same two objects whichever way ids are stored, so the inline and table seeds differ
// only in their id encoding. The first object carries one value of each of several kinds, and the
// second refers to it by its id.
std::vector<uint8_t> ObjectsFile(Ids ids)
{
    PresentationFileBuilder file(ids);
    file.Header().Begin(f::kDocument, 1).Text(f::kFormatMarker, u"1").Text(f::kName, u"seed");
    // The announced 2 matches the two objects written below.
    file.Begin(f::kList, 2);
    file.Begin(f::kObject, 0).Long(f::kTypeCode, 0x3000008).Id(f::kObjectId, Guid(1, 2, 3, 4));
    file.Vector(5001, 1, 2, 3).Vector(5002, 0.1f, 0.2f, 0.3f).Color(6505, 1, 0, 0, 1).Bool(4506, true);
    file.Float(4504, -1).Property(u"speed", u"2.5").End();
    file.Begin(f::kObject, 0).Id(f::kSourceObjectId, Guid(1, 2, 3, 4)).Id(f::kObjectId, Guid()).End();
    file.End().End();
    return file.Bytes();
}

std::vector<Seed> Seeds()
{
    PresentationFileBuilder minimal;
    minimal.Header().Begin(f::kDocument, 0).End();
    PresentationFileBuilder library(Ids::Table, 4);
    library.HeaderWithTotal(12).Begin(f::kDocument, 1).Begin(f::kLibrary, 1).Begin(f::kLibraryItem, 0);
    library.Long(f::kTypeCode, 0x1000400).IdIndex(f::kObjectId, 3).Blob(f::kEmbeddedData, PlainBehaviorFile());
    library.Record(7777, {9, 9}).End().End().End();
    PresentationFileBuilder old(Ids::Inline, 3);
    old.Header().Begin(f::kDocument, 1).Begin(f::kObject, 0);
    // The id record states a length of 4 and has no payload; its sixteen bytes follow on their
    // own. The two ends after it state their lengths explicitly as well. The seed is marked valid,
    // so the reader must accept this layout for version 3.
    old.RecordWithLength(f::kObjectId, 4, {}).Raw(std::vector<uint8_t>(16, 0x42));
    old.EndWithLength(14).EndWithLength(24);
    PresentationFileBuilder wrongLength;
    // Its elements are closed in order, so the throw expected for this seed has to come from the
    // record with the stated length.
    wrongLength.Header().Begin(f::kDocument, 0).RecordWithLength(4508, 2, {1, 0}).End();
    // Kept in a variable because the truncated seed is cut from the same bytes, nine short of the
    // end.
    const auto objects = ObjectsFile(Ids::Inline);
    return {
        {"minimal_table", minimal.Bytes(), true},
        {"objects_inline", objects, true},
        {"objects_table", ObjectsFile(Ids::Table), true},
        {"library_total", library.Bytes(), true},
        {"old_inline_version3", old.Bytes(), true},
        {"broken_truncated", std::vector<uint8_t>(objects.begin(), objects.end() - 9), false},
        {"broken_length", wrongLength.Bytes(), false},
        // Readable files whose structure is the attack: small versions of
        // the hostile cases, for the fuzzer to grow.
        {"hostile_template_cycle", hostile::TemplateCycle(false), true},
        {"hostile_template_diamond", hostile::TemplateDiamond(6), true},
        {"hostile_template_chain", hostile::TemplateChain(300), true},
        {"hostile_instance_chain", hostile::InstanceChain(300, false), true},
        {"hostile_siblings", hostile::Siblings(50), true},
        {"hostile_shared_behaviors", hostile::SharedBehaviors(20), true},
        {"hostile_time_chain", hostile::TimeChain(300), true},
        {"hostile_over_announced", hostile::OverAnnouncedList(0xFFFFFFFFu), true},
    };
}

TEST(FuzzSeeds, StoredCorpusIsWhatTheBuilderWrites)
{
    // The corpus is found through the environment, so without the variable the test is skipped
    // rather than failed.
    const char* sourceDir = std::getenv("TUVIK_TEST_SOURCE_DIR");
    if (!sourceDir)
        GTEST_SKIP() << "TUVIK_TEST_SOURCE_DIR is not set";
    const std::string corpus = std::string(sourceDir) + "/fuzz/corpus/presentation_reader/";
    // Only presence counts: any value, even 0, switches to rewriting.
    const bool rewrite = std::getenv("TUVIK_WRITE_FUZZ_SEEDS") != nullptr;
    for (const Seed& seed : Seeds()) {
        const std::string path = corpus + seed.name;
        if (rewrite) {
            PresentationFileBuilder().Raw(seed.bytes).WriteTo(path);
            // A rewriting run compares and reads nothing, so a second run without the variable is
            // needed to check the new files.
            continue;
        }
        std::ifstream file(path, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration. A file that
        // cannot be opened gives an empty vector and so fails the comparison.
        const std::vector<uint8_t> stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(stored, seed.bytes) << seed.name;
        // The seed is also read, from memory, so the flag in the table stays true to how the
        // reader behaves.
        if (seed.valid)
            EXPECT_NO_THROW(ReadPresentationBytes(seed.bytes)) << seed.name;
        else
            EXPECT_ANY_THROW(ReadPresentationBytes(seed.bytes)) << seed.name;
    }
}
} // namespace
