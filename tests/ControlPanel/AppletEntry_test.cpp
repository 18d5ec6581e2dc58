/*
 * Drives CPlApplet, the Control Panel's entry point, with messages that open no window. A table
 * checks the plain answers, and two tests check what CPL_NEWINQUIRE writes into the caller's
 * record or leaves alone. The last test repeats the calls around an init and an exit to show that
 * the answers do not depend on either.
 */
#include "ControlPanel/AppletEntry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// One call and its expected answer; entry is the zero-based number of the applet the message is
// about.
struct MessageCase {
    const char* what;
    uint32_t message;
    intptr_t entry;
    int32_t answer;
};

// Messages that open no sheet, each answered as the Control Panel expects.
constexpr MessageCase kMessages[] = {
    {"init", CPL_INIT, 0, 1},
    {"count", CPL_GETCOUNT, 0, 1},
    {"inquire", CPL_INQUIRE, 0, 0},
    {"select", CPL_SELECT, 0, 0},
    {"stop", CPL_STOP, 0, 0},
    {"exit", CPL_EXIT, 0, 0},
    {"unknown message", 42, 0, 1},
    {"message zero", 0, 0, 1},
    {"inquire of a second entry", CPL_INQUIRE, 1, 1},
    {"double-click of a second entry", CPL_DBLCLK, 1, 1},
    {"double-click of a negative entry", CPL_DBLCLK, -1, 1},
    {"start of a second entry", CPL_STARTWPARMS, 7, 1},
};

TEST(AppletEntryTest, AnswersEveryMessageAsTheControlPanelExpects)
{
    // The meaning of an answer depends on the message: 1 is success for CPL_INIT and the number of
    // entries for CPL_GETCOUNT, while elsewhere 0 means handled.
    for (const MessageCase& test : kMessages)
        EXPECT_EQ(CPlApplet(nullptr, test.message, test.entry, 0), test.answer) << test.what;
}

TEST(AppletEntryTest, NewInquireFillsTheEntrysNameAndDescription)
{
    NEWCPLINFO info;
    // Filling the record with a pattern first makes a field that the call leaves unset fail the
    // checks below.
    std::memset(&info, 0x5A, sizeof info);
    ASSERT_EQ(CPlApplet(nullptr, CPL_NEWINQUIRE, 0, reinterpret_cast<intptr_t>(&info)), 0);
    EXPECT_EQ(info.dwSize, sizeof(NEWCPLINFO));
    EXPECT_EQ(info.dwFlags, 0u);
    EXPECT_EQ(info.dwHelpContext, 0u);
    EXPECT_EQ(info.lData, 0);
    EXPECT_STREQ(info.szName, "Tuvik Client");
    EXPECT_STREQ(info.szInfo, "Preferences and statistics for Tuvik Client");
    EXPECT_STREQ(info.szHelpFile, "");
}

TEST(AppletEntryTest, NewInquireOfAnEntryItDoesNotHaveOrWithoutRecordFillsNothing)
{
    NEWCPLINFO info;
    std::memset(&info, 0x5A, sizeof info);
    EXPECT_EQ(CPlApplet(nullptr, CPL_NEWINQUIRE, 1, reinterpret_cast<intptr_t>(&info)), 1);
    EXPECT_EQ(CPlApplet(nullptr, CPL_NEWINQUIRE, 0, 0), 1);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&info);
    // Comparing every byte shows that a refused call has written nothing at all, padding included.
    for (size_t index = 0; index < sizeof info; ++index)
        ASSERT_EQ(bytes[index], 0x5A) << index;
}

TEST(AppletEntryTest, KeepsNoStateSoMessagesBeforeInitAndAfterExitAnswerAlike)
{
    // Before any CPL_INIT of this process's applet, and again after an exit.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(CPlApplet(nullptr, CPL_GETCOUNT, 0, 0), 1) << round;
        NEWCPLINFO info{};
        EXPECT_EQ(CPlApplet(nullptr, CPL_NEWINQUIRE, 0, reinterpret_cast<intptr_t>(&info)), 0) << round;
        EXPECT_STREQ(info.szName, "Tuvik Client") << round;
        EXPECT_EQ(CPlApplet(nullptr, CPL_INIT, 0, 0), 1) << round;
        EXPECT_EQ(CPlApplet(nullptr, CPL_EXIT, 0, 0), 0) << round;
    }
}
}  // namespace
