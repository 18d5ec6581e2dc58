/*
 * Turns error codes of the control into the texts shown to the user and into the address of a help
 * page. MakeControlErrorTexts gives a full and a short text, chosen from the error's own words,
 * the string stored for its code, the general text and a last resort; ShowsItsOwnText tells which
 * codes may show more than the general text in the short one. The link tests fill a template with
 * a version and a code, and those that use the installed version set it up under a scoped root.
 */
#include "Client/Control/ControlErrorTexts.h"
#include "Client/Control/ControlStrings.h"
#include "Client/Control/ErrorHelpLink.h"
#include "Client/Support/VersionRecords.h"
#include "tests/support/ScopedTuvikRoot.h"

#include "Common/Code/Utf8.h"

#include <gtest/gtest.h>

namespace {
constexpr const char* kLinkLine = "\n\nClick here for additional information.";

std::string Narrow(const std::u16string& text)
{
    return Utf16ToUtf8Lossy(text);
}

struct TextCase {
    uint32_t code;
    // Empty when the error brings no words of its own.
    const char16_t* ownText;
    const char* text;
    // Given without the link line, which the loop below appends. It follows the full text only for
    // codes of the short list: 0x80044E22 with the text "thread" shows "thread" in full but the
    // general text in short.
    const char* shortText;
};

TEST(ControlErrorTextsTest, TheTextComesFromTheErrorTheCodeOrTheGeneralText)
{
    const TextCase cases[] = {
        // A code of the short list shows its own text.
        {0x80044E2Cu, u"", "Incompatible Operating System", "Incompatible Operating System"},
        {0x80044E3Au, u"", "The required version of OpenGL is not installed",
         "The required version of OpenGL is not installed"},
        // The error's own text wins over the code's.
        {0x80044E2Du, u"DirectX 9 missing", "DirectX 9 missing", "DirectX 9 missing"},
        // Any other code shows the general text on the page.
        {0x80044E21u, u"", "Unable to create user interface.", "Tuvik Client General Error"},
        {0x80044E22u, u"thread", "thread", "Tuvik Client General Error"},
        // A code of the short list without a text of its own: the general one.
        {0x80043A99u, u"", "Tuvik Client General Error", "Tuvik Client General Error"},
        {0x800438BBu, u"Render failed", "Render failed", "Render failed"},
        // A control code without a string falls back to the general text.
        {0x80044E24u, u"", "Tuvik Client General Error", "Tuvik Client General Error"},
        // Another module's code whose low word names a control string (the
        // help link's template) does not borrow it.
        {0x80070067u, u"", "Tuvik Client General Error", "Tuvik Client General Error"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.code);
        const ControlErrorTexts texts = MakeControlErrorTexts(MakeHResult(c.code), c.ownText);
        EXPECT_EQ(Narrow(texts.text), c.text);
        EXPECT_EQ(Narrow(texts.shortText), std::string(c.shortText) + kLinkLine);
    }
}

TEST(ControlErrorTextsTest, WithoutTheGeneralTextTheLastResortIsShown)
{
    // Strings are found by the low word of the code: 0x80044E21 ends in 0x4E21, which is 20001, so
    // this table serves that code and lacks the general text.
    const StringTableEntry entries[] = {{20001, "Unable to create user interface."}};
    const StringTable table{entries};
    const ControlErrorTexts missing = MakeControlErrorTexts(MakeHResult(0x80044E24u), u"", table);
    EXPECT_EQ(Narrow(missing.text), "A Fatal Error Occurred");
    // The last resort stands alone, without the line that offers the link.
    EXPECT_EQ(Narrow(missing.shortText), "A Fatal Error Occurred");
    const ControlErrorTexts found = MakeControlErrorTexts(MakeHResult(0x80044E21u), u"", table);
    EXPECT_EQ(Narrow(found.text), "Unable to create user interface.");
    // The code has a string, but it is not on the short list. Its short text therefore needs the
    // general one, which this table lacks.
    EXPECT_EQ(Narrow(found.shortText), "A Fatal Error Occurred");
}

TEST(ControlErrorTextsTest, OnlyTheListedCodesShowTheirOwnText)
{
    // Walks the whole run of codes, so one added to or lost from the list by mistake shows up. The
    // code checked after the loop is listed too, though it lies outside this run.
    for (uint32_t code = 0x80044E20u; code <= 0x80044E3Au; ++code) {
        const bool listed = code == 0x80044E2Cu || code == 0x80044E2Du || code == 0x80044E2Eu ||
                            code == 0x80044E2Fu || code == 0x80044E3Au;
        EXPECT_EQ(ShowsItsOwnText(MakeHResult(code)), listed) << std::hex << code;
    }
    EXPECT_TRUE(ShowsItsOwnText(MakeHResult(0x80044294u)));
    EXPECT_FALSE(ShowsItsOwnText(S_OK));
}

TEST(ErrorHelpLinkTest, TheLinkCarriesTheInstalledVersionAndTheCode)
{
    ScopedTuvikRoot root;
    ASSERT_TRUE(SetCurrentVersion("2.0.0.17"));
    // The code is written as eight upper-case hexadecimal digits without a prefix.
    EXPECT_EQ(ErrorHelpUrl(MakeHResult(0x80044E3Au)),
              "https://support.tuvik.example/client/error/clienterrorhelp.php3?lang=en&vers=2.0.0.17&id=80044E3A");
}

TEST(ErrorHelpLinkTest, WithoutAnInstalledVersionTheVersionIsEmpty)
{
    ScopedTuvikRoot root;
    // The vers field stays in place with nothing after it, so the id keeps its position.
    EXPECT_EQ(ErrorHelpUrl(MakeHResult(0x80044E21u)),
              "https://support.tuvik.example/client/error/clienterrorhelp.php3?lang=en&vers=&id=80044E21");
}

TEST(ErrorHelpLinkTest, HostileVersionTextsCannotChangeTheLink)
{
    const std::string_view base = "https://h.example/help?vers=%s&id=%08X";
    // Letters, digits and - . _ ~ pass unchanged; other bytes become % and two hexadecimal digits,
    // one byte at a time, so the two UTF-8 bytes of one letter give %C3%A9. A "%s" in the version
    // becomes "%25s" and is not taken for a place to fill in.
    const struct {
        std::string version;
        const char* url;
    } cases[] = {
        {"2.0&id=00000000#x", "https://h.example/help?vers=2.0%26id%3D00000000%23x&id=80044E3A"},
        {"%s%08X%n", "https://h.example/help?vers=%25s%2508X%25n&id=80044E3A"},
        {"a b/../c?d", "https://h.example/help?vers=a%20b%2F..%2Fc%3Fd&id=80044E3A"},
        {std::string("\xC3\xA9\r\n", 4), "https://h.example/help?vers=%C3%A9%0D%0A&id=80044E3A"},
        {"1.2-3_4~5", "https://h.example/help?vers=1.2-3_4~5&id=80044E3A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatErrorHelpUrl(base, c.version, MakeHResult(0x80044E3Au)), c.url) << c.version;
}

TEST(ErrorHelpLinkTest, AHostileInstalledVersionIsEscapedInTheLink)
{
    ScopedTuvikRoot root;
    // The version is stored as it is given, so the escaping has to happen when the link is built.
    ASSERT_TRUE(SetCurrentVersion("2.0\"><script>&id=0"));
    const std::string url = ErrorHelpUrl(MakeHResult(0x80044E2Cu));
    EXPECT_NE(url.find("vers=2.0%22%3E%3Cscript%3E%26id%3D0&id=80044E2C"), std::string::npos) << url;
}
} // namespace
