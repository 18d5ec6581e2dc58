/*
 * Checks how script text becomes a list of SheetStep values and how bad text is refused. Parsing
 * works line by line: a word names the step, and a control id or a text follows where the step
 * takes one. A refusal returns false and gives one message, which names the line unless the script
 * as a whole breaks a limit on bytes or steps.
 */
#include "ControlPanel/SheetScript.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {
TEST(SheetScriptTest, ReadsEveryStepWithItsIdAndText)
{
    std::vector<SheetStep> steps;
    std::string error;
    ASSERT_TRUE(ParseSheetScript("# a comment\r\ndebug-page\npage Debug\n\nset 1025 http://x y\nset 1025 \n"
                                 "click 1011\nselect 1002 Total Physical RAM\nsave-as /tmp/a b.txt\ndump\nclipboard\n"
                                 "screenshot debug-page\nok\ncancel",
                                 steps, error))
        << error;
    // Fourteen lines give twelve steps, since the comment and the blank line add none. A step
    // without an id carries 0, which no script can give as an id.
    const std::vector<std::tuple<SheetStepKind, int32_t, std::string>> expected = {
        {SheetStepKind::DebugPage, 0, ""}, {SheetStepKind::Page, 0, "Debug"},
        {SheetStepKind::Set, 1025, "http://x y"}, {SheetStepKind::Set, 1025, ""},
        {SheetStepKind::Click, 1011, ""}, {SheetStepKind::Select, 1002, "Total Physical RAM"},
        {SheetStepKind::SaveAs, 0, "/tmp/a b.txt"}, {SheetStepKind::Dump, 0, ""},
        {SheetStepKind::Clipboard, 0, ""}, {SheetStepKind::Screenshot, 0, "debug-page"},
        {SheetStepKind::Ok, 0, ""}, {SheetStepKind::Cancel, 0, ""},
    };
    ASSERT_EQ(steps.size(), expected.size());
    for (size_t index = 0; index < steps.size(); ++index) {
        EXPECT_EQ(steps[index].kind, std::get<0>(expected[index])) << index;
        EXPECT_EQ(steps[index].id, std::get<1>(expected[index])) << index;
        EXPECT_EQ(steps[index].text, std::get<2>(expected[index])) << index;
    }
}

TEST(SheetScriptTest, RefusesWhatItCannotUseAndSaysWhichLine)
{
    // An id has to be a positive 32-bit number: x, 0 and -5 are refused like a missing one, and so
    // is 99999999999, which is above 2147483647. Step words are case-sensitive. The last text
    // would be a mere comment, so only its length, one byte over the cap, can refuse it.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"dump\nwave 3", "line 2: unknown step \"wave\""},
        {"set x 1", "line 1: a control id is missing"},
        {"set 0 1", "line 1: a control id is missing"},
        {"set -5 1", "line 1: a control id is missing"},
        {"click 99999999999", "line 1: a control id is missing"},
        {"click", "line 1: a control id is missing"},
        {"ok now", "line 1: unexpected text after the step"},
        {"click 1011 twice", "line 1: unexpected text after the step"},
        {"Dump", "line 1: unknown step \"Dump\""},
        {std::string(kMaxSheetScriptBytes + 1, '#'), "the script is longer than 64 KiB"},
    };
    for (const auto& test : cases) {
        std::vector<SheetStep> steps{SheetStep{}};
        std::string error;
        EXPECT_FALSE(ParseSheetScript(test.text, steps, error)) << test.error;
        EXPECT_EQ(error, test.error);
    }
}

TEST(SheetScriptTest, CapsTheNumberOfSteps)
{
    std::string text;
    // The loop includes its bound and so writes one step too many, 1001 for a cap of 1000.
    for (size_t step = 0; step <= kMaxSheetSteps; ++step)
        text += "dump\n";
    std::vector<SheetStep> steps;
    std::string error;
    EXPECT_FALSE(ParseSheetScript(text, steps, error));
    EXPECT_EQ(error, "more than 1000 steps");
    // Takes away one "dump" and its line feed, 5 characters, which brings the script exactly to
    // the cap.
    text.erase(0, 5);
    EXPECT_TRUE(ParseSheetScript(text, steps, error)) << error;
    // The same vector served the refused parse, so nothing left from that may add to the count.
    EXPECT_EQ(steps.size(), kMaxSheetSteps);
}
}  // namespace
