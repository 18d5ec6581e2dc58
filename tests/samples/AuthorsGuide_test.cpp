// docs/authoring.md quotes its worked example: the builder, its catalog
// entry and the sample page. Each quote must stand in the source as it is,
// so the guide cannot drift from the code the tests build and play.
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string SourceFile(const char* relative)
{
    return TempDirectory::ReadFile(std::filesystem::path(TUVIK_SOURCE_DIR) / relative);
}

// The fenced blocks of a Markdown text in the given language, without
// their fences.
std::vector<std::string> FencedBlocks(const std::string& text, const std::string& language)
{
    std::vector<std::string> blocks;
    const std::string opening = "\n```" + language + "\n";
    for (size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at)) {
        const size_t start = at + opening.size();
        const size_t end = text.find("\n```\n", start);
        if (end == std::string::npos)
            break;
        blocks.push_back(text.substr(start, end + 1 - start));
        at = end;
    }
    return blocks;
}

TEST(AuthorsGuide, QuotesTheExampleItsCatalogEntryAndThePageAsTheSourceHasThem)
{
    const std::string guide = SourceFile("docs/authoring.md");
    const std::vector<std::string> code = FencedBlocks(guide, "cpp");
    const std::vector<std::string> pages = FencedBlocks(guide, "html");
    // The builder, its catalog entry, then the entry a reader adds.
    ASSERT_GE(code.size(), 2u);
    ASSERT_EQ(pages.size(), 1u);

    EXPECT_NE(SourceFile("samples/FirstPresentationSample.cpp").find(code[0]), std::string::npos) << code[0];
    EXPECT_NE(SourceFile("samples/SampleCatalog.cpp").find(code[1]), std::string::npos) << code[1];
    EXPECT_NE(SourceFile("samples/lit-primitives.html").find(pages[0]), std::string::npos) << pages[0];
}

} // namespace
