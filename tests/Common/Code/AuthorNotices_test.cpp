/*
 * Checks how log messages meant for authors reach listeners as plain text, and how engine error
 * codes are turned into words. AuthorNoticeText cleans a formatted message, and QVLogAuthorNotice
 * delivers that text to the registered listeners and also writes a log record when there is a log.
 * A RecordingAuthorNotices listens for as long as it lives, so the scopes in these tests decide
 * who hears what.
 */
#include "Common/Code/AuthorNotices.h"

#include "Common/Code/EngineErrorTexts.h"
#include "tests/support/RecordingAuthorNotices.h"
#include "tests/support/ScopedCapturingLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(AuthorNoticesTest, TheTextDropsTheQuotesAndTheCategoryWordAndStaysOnOneLine)
{
    // Only a leading category word in capitals is dropped, so "A Mixed word:" stays. A line feed
    // and a carriage return each become a space, which gives "two lines " its trailing one. A
    // single quote mark is not a pair and is kept.
    const struct {
        std::u16string formatted;
        std::string text;
    } cases[] = {
        {u"\"COMPONENT: Media stream download of a failed: status 404\"",
         "Media stream download of a failed: status 404"},
        {u"SCENE: Nothing is staged: here", "Nothing is staged: here"},
        {u"\"A Mixed word: stays\"", "A Mixed word: stays"},
        {u"\"COMPONENT: two\nlines\r\"", "two lines "},
        {u"\"", "\""},
        {u"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AuthorNoticeText(c.formatted), c.text);
}

TEST(AuthorNoticesTest, ListenersHearTheNoticesAloneWhetherOrNotThereIsALog)
{
    RecordingAuthorNotices notices;
    QVLogAuthorNotice(1, u"Core\\Here", 7, QVLOG_COMPONENT, u"\"COMPONENT: The %s at %ld failed.\"", u"track", 12);
    // An ordinary message at the same level and category must not reach the listener.
    QVLogMessage(1, u"Core\\Here", 8, QVLOG_COMPONENT, u"\"COMPONENT: chatter\"");
    EXPECT_EQ(notices.Texts(), std::vector<std::string>{"The track at 12 failed."});

    // With a log the notice is its record too, as the message gives it.
    notices.Clear();
    {
        const ScopedCapturingLog log;
        QVLogAuthorNotice(1, u"Core\\Here", 9, QVLOG_COMPONENT, u"\"COMPONENT: again\"");
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].line, 9);
        // The record keeps the quotes and the category word; only the listener gets the cleaned
        // text.
        EXPECT_NE(log.Entries()[0].text.find("\"COMPONENT: again\""), std::string::npos) << log.Entries()[0].text;
    }
    EXPECT_EQ(notices.Texts(), std::vector<std::string>{"again"});
}

TEST(AuthorNoticesTest, ARemovedListenerHearsNoMore)
{
    std::vector<std::string> heard;
    {
        RecordingAuthorNotices notices;
        QVLogAuthorNotice(1, u"Core\\Here", 1, QVLOG_COMPONENT, u"\"first\"");
        // Copied out because the listener is destroyed at the end of this scope.
        heard = notices.Texts();
    }
    RecordingAuthorNotices later;
    QVLogAuthorNotice(1, u"Core\\Here", 2, QVLOG_COMPONENT, u"\"second\"");
    // The first listener's copy lacks "second", and the later one was not given "first", so
    // notices are not replayed.
    EXPECT_EQ(heard, std::vector<std::string>{"first"});
    EXPECT_EQ(later.Texts(), std::vector<std::string>{"second"});
}

TEST(EngineErrorTextsTest, NamesACodeByItsOwnTextOrItsModulesBlock)
{
    // Neighbouring codes can differ: 0x800432E0 has a text and 0x800432E1 has none. A code without
    // a text gives an empty string, and so does 0.
    const struct {
        uint32_t code;
        // A part of the text; empty for none.
        std::string says;
    } cases[] = {
        {0x80043AC8u, "zero width, height or row size"},
        {0x8004574Fu, "a child of a type its parent does not accept"},
        {0x80004005u, "unspecified failure"},
        {0x80044288u, "not a presentation file"},
        {0x80044815u, "animation track (QVA)"},
        {0x800432E0u, "the presentation's library"},
        {0x800432E1u, ""},
        {0x80049999u, ""},
        {0u, ""},
    };
    for (const auto& c : cases) {
        const std::string text = EngineErrorText(static_cast<HRESULT>(c.code));
        // Searching for an empty string succeeds in any text, so the codes without a text need an
        // exact comparison.
        if (c.says.empty())
            EXPECT_EQ(text, "") << std::hex << c.code;
        else
            EXPECT_NE(text.find(c.says), std::string::npos) << std::hex << c.code << ": " << text;
    }
}

} // namespace
