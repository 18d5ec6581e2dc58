/*
 * Checks the list of system facts that is shown to the user and the file it is exported to.
 * SystemInfoRows turns a SystemFacts value into named rows, leaving out most facts that have no
 * value, and WriteCapabilitiesFile writes rows as text lines. Filled-in facts make the order and
 * the omissions predictable, and one test gathers the facts of the real machine. The export tests
 * also look at the directory afterwards, since a leftover file would be a failure too.
 */
#include "ControlPanel/CapabilitiesExport.h"
#include "ControlPanel/SystemInfoRows.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
SystemFacts FullFacts()
{
    SystemFacts facts;
    facts.operatingSystem = "Linux 6.1.0";
    // 16 GiB, or 2 to the power of 34, which would come out as 0 if it were cut to 32 bits.
    facts.totalPhysicalBytes = 17179869184ull;
    facts.browserVersion = "";
    facts.glVersion = "4.5 (Compatibility Profile) Mesa";
    facts.glVendor = "Mesa";
    facts.glRenderer = "llvmpipe";
    // The doubled and the trailing space check that splitting the list makes no rows with an empty
    // name of an extension: two rows come out, not four.
    facts.glExtensions = "GL_ARB_one  GL_ARB_two ";
    facts.hasDisplayMode = true;
    facts.driver = "The X.Org Foundation";
    facts.screenWidth = 1280;
    facts.screenHeight = 1024;
    facts.depthBits = 24;
    facts.indexBits = 32;
    return facts;
}

std::vector<std::string> Texts(const std::vector<InfoRow>& rows)
{
    std::vector<std::string> texts;
    for (const InfoRow& row : rows)
        texts.push_back(InfoRowText(row));
    return texts;
}

TEST(SystemInfoRowsTest, RowsComeInTheirOrderEachOnlyWhereItHasAValue)
{
    // The browser row appears although its value is empty, unlike the OpenGL facts, which are
    // dropped when empty.
    const std::vector<std::string> expected = {
        "Operating System: Linux 6.1.0",
        // Memory is written whole, past 32 bits.
        "Total Physical RAM: 17179869184",
        "Internet Explorer Version: ",
        "OpenGL Version: 4.5 (Compatibility Profile) Mesa",
        "OpenGL Vendor: Mesa",
        "OpenGL Renderer: llvmpipe",
        "Driver: The X.Org Foundation",
        "Screen Width: 1280",
        "Screen Height: 1024",
        "Bit Depth: 24",
        "Color Depth: 32",
        "OpenGL Support Extension: GL_ARB_one",
        "OpenGL Support Extension: GL_ARB_two",
    };
    EXPECT_EQ(Texts(SystemInfoRows(FullFacts())), expected);
}

TEST(SystemInfoRowsTest, WithoutOpenGLOrADisplayOnlyTheMachineRowsRemain)
{
    // Driver and screen size keep their values here, so it is hasDisplayMode alone that must hide
    // them. Memory and the two bit counts are hidden by being 0.
    SystemFacts facts = FullFacts();
    facts.glVersion = facts.glVendor = facts.glRenderer = facts.glExtensions = "";
    facts.depthBits = facts.indexBits = 0;
    facts.hasDisplayMode = false;
    facts.totalPhysicalBytes = 0;
    const std::vector<std::string> expected = {"Operating System: Linux 6.1.0", "Internet Explorer Version: "};
    EXPECT_EQ(Texts(SystemInfoRows(facts)), expected);
}

TEST(SystemInfoRowsTest, TheMachineGivesAtLeastItsSystemAndMemory)
{
    const std::vector<InfoRow> rows = SystemInfoRows(GatherSystemFacts());
    // Guards the two indexed reads below, which would run past the end of a shorter list.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Operating System");
    EXPECT_FALSE(rows[0].value.empty());
    EXPECT_EQ(rows[1].name, "Total Physical RAM");
    EXPECT_GT(std::stoull(rows[1].value), 0u);
}

TEST(CapabilitiesExportTest, WritesEveryRowAsALineEndedByCarriageReturnAndLineFeed)
{
    TempDirectory directory;
    const std::string path = directory.FilePath("VideoCardCapabilities.txt").string();
    // The old text has 44 characters and the new one 36, so writing over it without cutting it off
    // would leave 8 old characters at the end.
    directory.WriteFile("VideoCardCapabilities.txt", "an older and much longer export that must go");
    ASSERT_TRUE(WriteCapabilitiesFile(path, {{"Bit Depth", "24"}, {"OpenGL Vendor", "Mesa"}}));
    EXPECT_EQ(TempDirectory::ReadFile(path), "Bit Depth: 24\r\nOpenGL Vendor: Mesa\r\n");
    // Nothing but the file itself is left in the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.GetPath()), {}), 1);
}

TEST(CapabilitiesExportTest, AFailedExportLeavesNothingBehind)
{
    TempDirectory directory;
    // A directory of that name cannot be replaced by the file.
    std::filesystem::create_directory(directory.FilePath("taken"));
    // Gives the directory some content, so the test can see that the failed export neither removed
    // nor emptied it.
    directory.WriteFile("taken/keep.txt", "kept");
    EXPECT_FALSE(WriteCapabilitiesFile(directory.FilePath("taken").string(), {{"Bit Depth", "24"}}));
    EXPECT_EQ(TempDirectory::ReadFile(directory.FilePath("taken/keep.txt")), "kept");
    // Counts only the top level, where "taken" must be the sole entry; a temporary file left by
    // the failed export would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.GetPath()), {}), 1);
    // The parent directory does not exist, so the export must report failure.
    EXPECT_FALSE(WriteCapabilitiesFile(directory.FilePath("missing/out.txt").string(), {{"Bit Depth", "24"}}));
}
}  // namespace
