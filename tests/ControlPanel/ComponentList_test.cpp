/*
 * Checks the list of installed components, which is found through the engine's registered path.
 * ListInstalledComponents starts from that registration, and ListComponentsBeside takes a library
 * path directly and lists the libraries in its directory. The tests also cover version and date
 * texts.
 */
#include "ControlPanel/ComponentList.h"
#include "Platform/Com/ClassesRootText.h"
#include "Platform/Com/GuidText.h"
#include "Client/Control/TuvikClientIds.h"
#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {
// The pointer leads into rows, so it is good only while that vector lives unchanged; null means no
// row has the name.
const ComponentRow* FindRow(const std::vector<ComponentRow>& rows, const std::string& name)
{
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const ComponentRow& row) { return row.name == name; });
    return found == rows.end() ? nullptr : &*found;
}

// The empty name stores the path as the default value of the InprocServer32 key.
bool RegisterEngine(const std::string& path)
{
    return SetClassesRootText("CLSID\\" + GuidText(CLSID_TuvikClient2) + "\\InprocServer32", "", path);
}

TEST(ComponentListTest, WithoutARegisteredControlTheListIsEmpty)
{
    ScopedTuvikRoot root;
    EXPECT_TRUE(ListInstalledComponents().empty());
}

TEST(ComponentListTest, ListsTheEngineLibraryWithItsVersionBesideTheRegisteredPath)
{
    ScopedTuvikRoot root;
    ASSERT_TRUE(RegisterEngine(TUVIK_ENGINE_LIBRARY_PATH));
    const std::vector<ComponentRow> rows = ListInstalledComponents();
    const ComponentRow* engine = FindRow(rows, "libQxengine.so");
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->version, TUVIK_PROJECT_VERSION_TEXT);
    EXPECT_EQ(std::filesystem::path(engine->path), std::filesystem::path(TUVIK_ENGINE_LIBRARY_PATH));
    EXPECT_FALSE(engine->date.empty());
}

TEST(ComponentListTest, ListsOnlyLibraryFilesAndGivesAnUnversionedOneZeroes)
{
    TempDirectory directory;
    // Only this file should be listed: the others have the wrong ending, no name before the
    // ending, or are a directory.
    directory.WriteFile("libplain.so", "not an ELF file");
    directory.WriteFile("notes.txt", "text");
    directory.WriteFile(".so", "no name");
    std::filesystem::create_directory(directory.FilePath("libfolder.so"));
    // The named library does not exist here; only its directory matters.
    const std::vector<ComponentRow> rows = ListComponentsBeside(directory.FilePath("libQxengine.so").string());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "libplain.so");
    EXPECT_EQ(rows[0].version, "0.0.0.0");
    EXPECT_EQ(rows[0].path, directory.FilePath("libplain.so").string());
    // A bare file name gives no directory to search, and a missing directory gives an empty list.
    EXPECT_TRUE(ListComponentsBeside("libQxengine.so").empty());
    EXPECT_TRUE(ListComponentsBeside(directory.FilePath("missing/libQxengine.so").string()).empty());
}

TEST(ComponentListTest, DatesAreMonthDayYearAndTimeInUniversalTime)
{
    // Only the seconds are padded to two digits: 951782405 is five seconds into 29 February 2000
    // and reads "0:0:05".
    const struct {
        std::time_t time;
        const char* text;
    } cases[] = {{0, "1/1/1970 0:0:00"}, {951782405, "2/29/2000 0:0:05"}, {1700000000, "11/14/2023 22:13:20"}};
    for (const auto& test : cases)
        EXPECT_EQ(ComponentDateText(test.time), test.text) << test.time;
}
}  // namespace
