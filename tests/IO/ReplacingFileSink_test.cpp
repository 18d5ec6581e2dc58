/*
 * Checks that ReplacingFileSink writes to a temporary file beside its target and replaces the
 * target only on Commit. Each case looks at both the target's content and the number of entries in
 * the folder, so a leftover temporary file fails the test as well.
 */
#include "IO/ReplacingFileSink.h"

#include "Common/Code/TuvikException.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {
// Widens byte by byte, which suits plain ASCII paths only.
WideString PathText(const std::filesystem::path& path)
{
    const std::string text = path.string();
    return WideString(std::u16string(text.begin(), text.end()).c_str());
}

size_t EntryCount(const TempDirectory& directory)
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(directory.GetPath()),
                                             std::filesystem::directory_iterator()));
}

// Whatever happens before Commit, the old file stays whole and no
// temporary file is left behind.
TEST(ReplacingFileSink, TheTargetChangesOnlyOnCommit)
{
    struct Case {
        const char* name;
        bool close;
        bool commit;
        const char* expected;
    };
    for (const Case& test : {Case{"dropped", false, false, "old"}, Case{"closed", true, false, "old"},
                             Case{"committed", false, true, "new bytes"}}) {
        SCOPED_TRACE(test.name);
        TempDirectory directory;
        const auto path = directory.WriteFile("file.qx", "old");
        {
            // Kept in an inner scope because a sink dropped without Commit cleans up in its
            // destructor.
            ReplacingFileSink sink(PathText(path));
            EXPECT_EQ(sink.Write("new bytes", 9), 9);
            // The old file and the temporary one, both in the target's folder.
            EXPECT_EQ(EntryCount(directory), 2u);
            if (test.close)
                sink.Close();
            if (test.commit)
                sink.Commit();
        }
        EXPECT_EQ(TempDirectory::ReadFile(path), test.expected);
        EXPECT_EQ(EntryCount(directory), 1u);
    }
}

TEST(ReplacingFileSink, AMissingFolderOrAClosedSinkFails)
{
    TempDirectory directory;
    EXPECT_THROW(ReplacingFileSink(PathText(directory.FilePath("none/file.qx"))), CIOException);
    ReplacingFileSink sink(PathText(directory.FilePath("new.qx")));
    sink.Close();
    EXPECT_THROW(sink.Write("x", 1), CIOException);
    EXPECT_THROW(sink.Commit(), CIOException);
    EXPECT_FALSE(std::filesystem::exists(directory.FilePath("new.qx")));
    // The sink is still in scope here, so Close alone has removed the temporary file, and the
    // failed Commit brought nothing back.
    EXPECT_EQ(EntryCount(directory), 0u);
}
} // namespace
