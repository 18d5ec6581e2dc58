/*
 * Checks how a version file's text becomes components, download sizes and messages, and which
 * texts are refused. The tests start from one good text, change a single spot with Replaced, and
 * pass it to Load, which writes it under the scoped root and parses it into file_. A refusal is
 * E_FAIL from Load; an accepted text is then read through file_'s getters. Two further tests look
 * at variable expansion and at the final message built from a loaded file.
 */
#include "Client/Support/ClientPaths.h"
#include "Client/Support/VersionFile.h"

#include "tests/support/ScopedTuvikRoot.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The text mixes its shapes on purpose: keys in both cases, an unknown key, and a download section
// with other keys around SIZE. Engine and Prefs share client.cab, and their digests are equal
// bytes written with different letter case. Many tests search this text for exact substrings, so a
// change here can break their replacements.
constexpr const char* kGoodFile = "[Version]\r\n"
                                  "InstallVersion=2.0.1.5\r\n"
                                  "[TextMessages]\r\n"
                                  "final=Installed %s.\\nThank you.\r\n"
                                  "welcome=Hello\r\n"
                                  "[FileMessages]\r\n"
                                  "note=kept %SYSTEM% as written\r\n"
                                  "[Install]\r\n"
                                  "Qxengine.so=Engine\r\n"
                                  "Qxprefs.so=Prefs\r\n"
                                  "Helper.so=Helper\r\n"
                                  "[Engine]\r\n"
                                  "FILE=client.cab\r\n"
                                  "FILEVERSION=2.0.1.5\r\n"
                                  "REGISTERSERVER=yes\r\n"
                                  "REQUIRED=YES\r\n"
                                  "SHA256=00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF\r\n"
                                  "Future=ignored\r\n"
                                  "[Prefs]\r\n"
                                  "file=client.cab\r\n"
                                  "destdir=%SYSTEM%\r\n"
                                  "sha256=00112233445566778899AABBCCDDEEFF00112233445566778899aabbccddeeff\r\n"
                                  "[Helper]\r\n"
                                  "FILE=helper.cab\r\n"
                                  "DESTDIR=Plugins\\\r\n"
                                  "SHA256=0101010101010101010101010101010101010101010101010101010101010101\r\n"
                                  "[client.cab]\r\n"
                                  "SIZE=1234\r\n"
                                  "[helper.cab]\r\n"
                                  "Other=1\r\n"
                                  "SIZE=99\r\n"
                                  "More=2\r\n";

class VersionFileTest : public ::testing::Test {
protected:
    HRESULT Load(const std::string& text)
    {
        const auto path = root_.GetPath() / "version.txt";
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        return file_.Load(path.c_str());
    }

    // Changes only the first match, and the search is case-sensitive: "SHA256=0011" finds the
    // engine's digest and "sha256=0011" finds the prefs'.
    static std::string Replaced(std::string text, const std::string& from, const std::string& to)
    {
        const size_t at = text.find(from);
        // ASSERT_NE cannot be used in a function that returns a value. When the text is not found,
        // the replace below throws std::out_of_range, so a stale pattern cannot pass unnoticed.
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    }

    ScopedTuvikRoot root_;
    VersionFile file_;
};

TEST_F(VersionFileTest, AGoodFileGivesItsComponentsSizesAndTexts)
{
    ASSERT_EQ(Load(kGoodFile), S_OK);
    EXPECT_EQ(file_.GetInstallVersion(), VersionNumber(2, 0, 1, 5));
    // The file holds a backslash and an n, which loading turns into a carriage return and line
    // feed.
    EXPECT_STREQ(file_.GetFinalText().GetText(), "Installed %s.\r\nThank you.");
    // The section has two entries, but "final" is kept apart as the final text, which leaves only
    // "welcome". The lookup below also shows that names match in any letter case.
    ASSERT_EQ(file_.GetTextMessages().Size(), 1u);
    EXPECT_STREQ(file_.GetTextMessages().Find("WELCOME")->GetText(), "Hello");
    // File messages are not expanded, unlike DESTDIR, where the same %SYSTEM% becomes a folder.
    EXPECT_STREQ(file_.GetFileMessages().Find("note")->GetText(), "kept %SYSTEM% as written");

    const auto& components = file_.GetComponents();
    ASSERT_EQ(components.Size(), 3u);
    const FileRecord& engine = *components.Find("Qxengine.so");
    EXPECT_EQ(engine.version, VersionNumber(2, 0, 1, 5));
    EXPECT_STREQ(engine.downloadFile.GetText(), "client.cab");
    EXPECT_TRUE(engine.registerServer);
    // REQUIRED=YES does not count as yes, while REGISTERSERVER=yes above does.
    EXPECT_FALSE(engine.required) << "\"yes\" is compared exactly";
    EXPECT_EQ(engine.sha256[0], 0x00);
    // The 64 digits give 32 bytes, so the last pair, "FF", lands at index 31.
    EXPECT_EQ(engine.sha256[31], 0xFF);
    EXPECT_EQ(components.Find("Helper.so")->sha256[0], 0x01);
    EXPECT_TRUE(engine.destinationDirectory.IsEmpty());

    const FileRecord& prefs = *components.Find("Qxprefs.so");
    // Prefs has no FILEVERSION, which leaves the default version and does not fail the load.
    EXPECT_EQ(prefs.version, VersionNumber());
    EXPECT_STREQ(prefs.destinationDirectory.GetText(), GetSystemDirectory().GetText());
    // A relative folder is placed under the client directory, and its backslash becomes a forward
    // slash.
    EXPECT_STREQ(components.Find("Helper.so")->destinationDirectory.GetText(),
                 (GetClientDirectory() + "Plugins/").GetText());

    ASSERT_EQ(file_.GetDownloadSizes().Size(), 2u) << "two components share client.cab";
    EXPECT_EQ(*file_.GetDownloadSizes().Find("client.cab"), 1234);
    EXPECT_EQ(*file_.GetDownloadSizes().Find("helper.cab"), 99);
}

TEST_F(VersionFileTest, FilesThatAreNotVersionFilesAreRefused)
{
    // Each case breaks one rule and leaves the rest of the text good, so the refusal can only come
    // from that rule. For the bad digest, replacing "SHA256=00" with "SHA256=0" leaves 63 digits
    // where 64 are needed.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"an error page", "<html><body>503 Service Unavailable</body></html>"},
        {"format version 2", Replaced(kGoodFile, "[Version]\r\n", "[Version]\r\nFileVersion=2\r\n")},
        {"no install version", Replaced(kGoodFile, "InstallVersion=2.0.1.5", "InstallVersion=")},
        {"no install section", Replaced(kGoodFile, "[Install]", "[Elsewhere]")},
        {"a component section missing", Replaced(kGoodFile, "[Helper]", "[Other]")},
        {"a download section missing", Replaced(kGoodFile, "[helper.cab]", "[other.cab]")},
        {"a size that is no number", Replaced(kGoodFile, "SIZE=1234", "SIZE=-5")},
        {"a digest that is not one", Replaced(kGoodFile, "SHA256=00", "SHA256=0")},
        {"no download file", Replaced(kGoodFile, "FILE=helper.cab", "FILEX=helper.cab")},
        // The signature would bind no byte of that component's download.
        {"a component without a digest", Replaced(kGoodFile, "SHA256=0101", "SHA257=0101")},
        {"only the first of a download's components with a digest",
         Replaced(kGoodFile, "sha256=0011", "sha257=0011")},
        {"only the second of a download's components with a digest",
         Replaced(kGoodFile, "SHA256=0011", "SHA257=0011")},
    };
    for (const auto& c : cases) {
        VersionFile file;
        EXPECT_EQ(Load(c.text), E_FAIL) << c.what;
    }
    // Format version 1 loads, so the refusal of version 2 above comes from its number and not from
    // the key being there.
    EXPECT_EQ(Load(Replaced(kGoodFile, "[Version]\r\n", "[Version]\r\nFileVersion=1\r\n")), S_OK);
}

TEST_F(VersionFileTest, NamesAndFoldersThatLeadElsewhereAreRefused)
{
    // Checking only the text as written would miss the escaped cases: "%2E." decodes to "..", and
    // "..%252f" decodes first to "..%2f" and then to "../". "%X%..\" becomes "..\" once the
    // variable is dropped.
    const struct {
        const char* what;
        const char* from;
        const char* to;
    } cases[] = {
        {"parent in a name", "Qxprefs.so=Prefs", "../Qxprefs.so=Prefs"},
        {"folder in a name", "Qxprefs.so=Prefs", "lib/Qxprefs.so=Prefs"},
        {"backslash in a name", "Qxprefs.so=Prefs", "lib\\Qxprefs.so=Prefs"},
        {"escaped parent as a name", "Qxprefs.so=Prefs", "%2E.=Prefs"},
        {"escaped separator in a name", "Qxprefs.so=Prefs", "..%2fQxprefs.so=Prefs"},
        {"doubly escaped separator", "Qxprefs.so=Prefs", "..%252fQxprefs.so=Prefs"},
        {"system folder as a name", "Qxprefs.so=Prefs", "%SYSTEM%Qxprefs.so=Prefs"},
        {"parent in a download file", "FILE=helper.cab", "FILE=../helper.cab"},
        {"absolute download file", "FILE=helper.cab", "FILE=/tmp/helper.cab"},
        {"parent as the folder", "DESTDIR=Plugins\\", "DESTDIR=..\\"},
        {"absolute folder", "DESTDIR=Plugins\\", "DESTDIR=/etc/"},
        {"drive folder", "DESTDIR=Plugins\\", "DESTDIR=C:\\Windows\\"},
        {"nested folder", "DESTDIR=Plugins\\", "DESTDIR=Plugins\\Deeper\\"},
        {"escaped parent folder", "DESTDIR=Plugins\\", "DESTDIR=%2E%2E%2F"},
        {"out of the system folder", "destdir=%SYSTEM%", "destdir=%SYSTEM%..\\..\\etc"},
        {"variable hiding a parent", "DESTDIR=Plugins\\", "DESTDIR=%X%..\\"},
        // The installer's staging folder, emptied when the run ends.
        {"the staging folder", "DESTDIR=Plugins\\", "DESTDIR=Install\\"},
        {"the staging folder in other case", "DESTDIR=Plugins\\", "DESTDIR=INSTALL"},
    };
    for (const auto& c : cases) {
        VersionFile file;
        EXPECT_EQ(Load(Replaced(kGoodFile, c.from, c.to)), E_FAIL) << c.what;
    }
    // One folder below the system folder is allowed, so the refusal above is about climbing out
    // with ".." and not about text after %SYSTEM%.
    EXPECT_EQ(Load(Replaced(kGoodFile, "destdir=%SYSTEM%", "destdir=%SYSTEM%Drivers\\")), S_OK);
    EXPECT_STREQ(file_.GetComponents().Find("Qxprefs.so")->destinationDirectory.GetText(),
                 (GetSystemDirectory() + "Drivers/").GetText());
}

TEST_F(VersionFileTest, ComponentsSharingADownloadMustAgreeOnItsDigest)
{
    // Only the prefs' digest changes; the engine keeps its own for the same client.cab. One
    // download cannot match two digests, so the whole file is refused.
    const std::string other = "sha256=ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff";
    EXPECT_EQ(Load(Replaced(kGoodFile, "sha256=00112233445566778899AABBCCDDEEFF00112233445566778899aabbccddeeff",
                            other)),
              E_FAIL);
}

TEST_F(VersionFileTest, ExpansionReplacesTheFirstVariableAndLineBreaks)
{
    // Only the first pair of percent signs is treated as a variable, so "%X%a%Y%" keeps "%Y%". An
    // unknown or empty name is replaced by nothing, and a lone percent sign stays. A backslash at
    // the end with no n after it stays too.
    const struct {
        const char* text;
        std::string expected;
    } cases[] = {
        {"%SYSTEM%", GetSystemDirectory().GetText()},
        {"a%OTHER%b", "ab"},
        {"a%%b", "ab"},
        {"100% sure", "100% sure"},
        {"%X%a%Y%", "a%Y%"},
        {"one\\ntwo\\", "one\r\ntwo\\"},
        {"%n stays", "%n stays"},
    };
    for (const auto& c : cases) {
        NarrowString text(c.text);
        // Expands the string in place, so each case needs its own copy.
        VersionFile::ExpandValue(text);
        EXPECT_EQ(std::string(text.View()), c.expected) << c.text;
    }
}

TEST_F(VersionFileTest, TheFinalMessageIsTextNeverAFormat)
{
    // The first pair of percent signs is a variable of the file's own.
    ASSERT_EQ(Load(Replaced(kGoodFile, "final=Installed %s.\\nThank you.", "final=%n%n%x %s done %s %d")), S_OK);
    // Loading removes "%n%" as an unknown variable, which leaves "n%x %s done %s %d". The first %s
    // then becomes the install version, and the later %s and %d stay as plain characters.
    EXPECT_STREQ(FinalMessage(file_).GetText(), "n%x 2.0.1.5 done %s %d");
    ASSERT_EQ(Load(Replaced(kGoodFile, "final=Installed %s.\\nThank you.", "final=%n")), S_OK);
    // With no %s in the text, no version is put in, and the lone %n comes through unchanged.
    EXPECT_STREQ(FinalMessage(file_).GetText(), "%n");
}

} // namespace
