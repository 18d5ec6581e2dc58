/*
 * Checks that a list of arguments turned into one command string by QuoteArgumentVector comes back
 * unchanged from SplitArgumentVector. It also pins down the quoting rules in both directions and
 * the uninstall command built on them.
 */
#include "Installer/CommandLineQuoting.h"

#include "Installer/ClientInstaller.h"
#include "Client/Support/ClientPaths.h"
#include "tests/support/ScopedTuvikRoot.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

// Covers words that plain joining would lose or change: empty ones, blanks, quotes, backslashes
// and characters a shell would expand.
TEST(CommandLineQuoting, EveryArgumentVectorSplitsBackAsItWas)
{
    const Words cases[] = {
        {"/programs/Tuvik/Tuvik Client 2/Qxsetup", "-uninstall"},
        {"plain", "-x", "a=b,c:d/e.f@g%h+i"},
        {""},
        {"", "", "x"},
        {"it's", "'", "''", "a'b'c"},
        {"\"double\"", "back\\slash", "\\", "end\\"},
        {"$(rm -rf /)", "`id`", "${HOME}", "a;b", "a|b", "a&&b", "*", "?", "~"},
        {"tab\there", "line\nbreak", "  lead", "trail  "},
    };
    for (const Words& words : cases) {
        const std::string text = QuoteArgumentVector(words);
        const auto split = SplitArgumentVector(text);
        ASSERT_TRUE(split.has_value()) << text;
        EXPECT_EQ(*split, words) << text;
    }
}

TEST(CommandLineQuoting, PlainWordsStayUnquoted)
{
    EXPECT_EQ(QuoteArgumentVector({"/usr/bin/Qxsetup", "-uninstall"}), "/usr/bin/Qxsetup -uninstall");
    // A single quote cannot stand inside single quotes, so the word is closed, an escaped quote
    // added and the quoting reopened: it's becomes 'it'\''s'.
    EXPECT_EQ(QuoteArgumentVector({"a b", "it's"}), "'a b' 'it'\\''s'");
}

TEST(CommandLineQuoting, ShellQuotingIsReadAsAShellWouldReadIt)
{
    // Adjacent pieces form one word, so the second case yields a single "a bc d e". Within double
    // quotes a backslash escapes a quote or another backslash but stays in front of a "d".
    const std::pair<const char*, Words> cases[] = {
        {"  a   b  ", {"a", "b"}},
        {"'a b'c\" d\"\\ e", {"a bc d e"}},
        {"\"a\\\"b\\\\c\\d\"", {"a\"b\\c\\d"}},
        {"''", {""}},
        {"", {}},
    };
    for (const auto& [text, words] : cases) {
        const auto split = SplitArgumentVector(text);
        ASSERT_TRUE(split.has_value()) << text;
        EXPECT_EQ(*split, words) << text;
    }
    // An open quote or a trailing backslash yields no value at all, and not the words read so far.
    for (const char* broken : {"'open", "\"open", "trailing\\", "a 'b"})
        EXPECT_FALSE(SplitArgumentVector(broken).has_value()) << broken;
}

TEST(CommandLineQuoting, TheUninstallCommandNamesTheInstallerInTheClientFolder)
{
    ScopedTuvikRoot root;
    const auto words = SplitArgumentVector(UninstallCommand());
    ASSERT_TRUE(words.has_value());
    EXPECT_EQ(*words, (Words{GetClientDirectory("Qxsetup").GetText(), "-uninstall"}));
}

} // namespace
