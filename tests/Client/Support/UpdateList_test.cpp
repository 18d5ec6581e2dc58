/*
 * Sets up a client directory holding one real library, writes a version file beside it, and checks
 * which work items the update list makes from the two. The fixture copies the built library in as
 * the engine, Load writes and parses version.txt into file_, and Build then compares file_ with
 * what is on disk. Load has to succeed before Build, since Build takes its components, sizes and
 * digests from file_. The last test skips both and adds paths to the list directly.
 */
#include "Client/Support/ClientPaths.h"
#include "Client/Support/UpdateList.h"

#include "tests/support/ScopedTuvikRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The installed version of every file the build made.
const VersionNumber kBuiltVersion(TUVIK_PROJECT_VERSION_PARTS);
// Sixty-four hex digits stand for 32 bytes, so a digest of all 'c' reads back as bytes of 0xcc.
// The helper's digest differs, so a mix-up of the two downloads would show.
const std::string kClientDigest(64, 'c');
const std::string kHelperDigest(64, 'e');

class UpdateListTest : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so root_ is already in place when the client
    // directory is looked up and created.
    UpdateListTest()
    {
        std::filesystem::create_directories(GetClientDirectory().GetText());
        std::filesystem::copy_file(TUVIK_TEST_SERVER_PATH, GetClientDirectory("Qxengine.so").GetText());
    }

    // A version file offering the engine at that version and a missing
    // helper at the other, each from its own download, plus the prefs from
    // the engine's download.
    HRESULT Load(const std::string& engineVersion, const std::string& helperVersion)
    {
        // Engine and Prefs name the same download with the same digest, while Helper has its own.
        // Only the engine is registered and only the helper is required, so each flag can be
        // traced to one section.
        const std::string text = "[Version]\nInstallVersion=2.0.9.9\n[Install]\nQxengine.so=Engine\n"
                                 "Helper.so=Helper\nQxprefs.so=Prefs\n"
                                 "[Engine]\nFILE=client.cab\nFILEVERSION="
            + engineVersion + "\nREGISTERSERVER=yes\nSHA256=" + kClientDigest
            + "\n[Helper]\nFILE=helper.cab\nFILEVERSION=" + helperVersion + "\nREQUIRED=yes\nSHA256=" + kHelperDigest
            + "\n[Prefs]\nFILE=client.cab\nFILEVERSION=2.0.0.1\nSHA256=" + kClientDigest
            + "\n[client.cab]\nSIZE=500\n[helper.cab]\nSIZE=70\n";
        const auto path = root_.GetPath() / "version.txt";
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        // Closing flushes the text to disk, which must happen before Load opens the same path.
        std::fclose(file);
        return file_.Load(path.c_str());
    }

    // Declared first, so it is constructed before file_ and list_ and destroyed after them.
    ScopedTuvikRoot root_;
    VersionFile file_;
    UpdateList list_;
};

TEST_F(UpdateListTest, AComponentAtTheOfferedVersionIsUpToDate)
{
    ASSERT_EQ(Load(kBuiltVersion.ToString().GetText(), "1.0.0.0"), S_OK);
    // The result is an answer and not a count: it is 1 although two components and two downloads
    // are needed.
    EXPECT_EQ(list_.Build(file_), 1);
    const UpdateItem* engine = list_.FindItem("Qxengine.so");
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->GetInstalledVersion(), kBuiltVersion);
    EXPECT_EQ(engine->GetResult(UpToDate), 1);
    // Flags are compared as a whole, so this also proves that Copy and Extract are not set on a
    // current component.
    EXPECT_EQ(engine->GetFlags(), uint32_t(FileItem | Register));
    EXPECT_STREQ(engine->GetTargetPath().GetText(), GetClientDirectory("Qxengine.so").GetText());
    EXPECT_STREQ(engine->GetStagingPath().GetText(), (GetInstallDirectory() + "Qxengine.so").GetText());

    const UpdateItem* helper = list_.FindItem("Helper.so");
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->GetFlags(), uint32_t(FileItem | Required | Copy | Extract));
    EXPECT_STREQ(helper->GetSourceFile().GetText(), "helper.cab");

    // The prefs are missing too, so their download (shared with the
    // engine's) is needed once, checked against the digest both name.
    const UpdateItem* download = list_.FindItem("client.cab");
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(download->GetFlags(), uint32_t(FileItem | Download));
    EXPECT_EQ(download->GetSize(), 500);
    ASSERT_TRUE(download->GetSha256());
    EXPECT_EQ(download->GetSha256()->front(), 0xcc);
    EXPECT_STREQ(download->GetStagingPath().GetText(), (GetInstallDirectory() + "client.cab").GetText());
    // Three components and two downloads; client.cab is listed once although two components name
    // it.
    EXPECT_EQ(list_.GetItems().size(), 5u);
}

TEST_F(UpdateListTest, AnOlderOfferIsUpToDateAndAMissingFileIsAlwaysInstalled)
{
    ASSERT_EQ(Load("1.9.9.9", "0.0.0.0"), S_OK);
    EXPECT_EQ(list_.Build(file_), 1);
    EXPECT_EQ(list_.FindItem("Qxengine.so")->GetResult(UpToDate), 1);
    EXPECT_TRUE(list_.FindItem("Helper.so")->HasFlags(Copy | Extract)) << "missing, offered 0.0.0.0";
    EXPECT_EQ(list_.FindItem("helper.cab")->GetSize(), 70);
}

TEST_F(UpdateListTest, NothingToInstallWhenEveryComponentIsCurrent)
{
    std::filesystem::copy_file(TUVIK_TEST_SERVER_PATH, GetClientDirectory("Helper.so").GetText());
    std::filesystem::copy_file(TUVIK_TEST_SERVER_PATH, GetClientDirectory("Qxprefs.so").GetText());
    ASSERT_EQ(Load(kBuiltVersion.ToString().GetText(), kBuiltVersion.ToString().GetText()), S_OK);
    EXPECT_EQ(list_.Build(file_), 0);
    // A download gets an item only when some component needs it.
    EXPECT_EQ(list_.FindItem("client.cab"), nullptr);
    EXPECT_EQ(list_.FindItem("helper.cab"), nullptr);
}

TEST_F(UpdateListTest, APathEndingInASeparatorIsADirectoryItem)
{
    const NarrowString directory = GetInstallDirectory();
    UpdateItem& item = list_.AddFile(directory, Delete);
    EXPECT_EQ(item.GetFlags(), uint32_t(DirectoryItem | Delete));
    EXPECT_STREQ(item.GetName().GetText(), directory.GetText());
    EXPECT_STREQ(item.GetStagingPath().GetText(), directory.GetText());
    EXPECT_STREQ(item.GetTargetPath().GetText(), directory.GetText());
    EXPECT_EQ(list_.FindItem(directory.View()), &item);
    // Only Delete was asked for, so the copy step has no result and reads -1.
    EXPECT_EQ(item.GetResult(Copy), -1);

    UpdateItem& file = list_.AddFile("/somewhere/else/name.txt", 0);
    // Without a trailing separator the name is the last part of the path, while the target keeps
    // the whole path.
    EXPECT_STREQ(file.GetName().GetText(), "name.txt");
    EXPECT_STREQ(file.GetTargetPath().GetText(), "/somewhere/else/name.txt");
}

} // namespace
