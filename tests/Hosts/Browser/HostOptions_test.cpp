/*
 * Checks how a command line becomes a HostOptions and how the presentation argument becomes a URL,
 * in this process and without starting a host. Most tests walk a table of argument lists through
 * Parse, which hands them to ParseHostOptions, and compare the filled options or the exact error
 * text. Options and error are made anew for each table row, so no row sees what an earlier one
 * left. ToPresentationUrl is called directly, on plain strings.
 */
#include "Hosts/Browser/HostOptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {
// Takes the list by value because it adds to it before passing it on; the caller's table stays as
// it was.
bool Parse(std::vector<const char*> arguments, HostOptions& options, std::string& error)
{
    // Index 0 of a main-style argv is the program's name, so an empty case still arrives as one
    // argument and not as none.
    arguments.insert(arguments.begin(), "tuvik-host");
    return ParseHostOptions(static_cast<int>(arguments.size()), arguments.data(), options, error);
}

// A run with --headless or --snapshot and no --frames gets 30 frames; one with neither keeps 0. An
// explicit count wins over the default: --frames 5 with --headless gives 5.
TEST(HostOptionsTest, ReadsEveryOptionAndDefaultsFramesWhenOffScreen)
{
    struct Case {
        std::vector<const char*> arguments;
        bool headless;
        int32_t frames;
        const char* snapshot;
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {
        {{"http://example.test/a.qx"}, false, 0, "", 640, 480},
        {{"--headless", "http://example.test/a.qx"}, true, 30, "", 640, 480},
        {{"--snapshot", "out.png", "http://example.test/a.qx"}, false, 30, "out.png", 640, 480},
        {{"--frames", "5", "--size", "320x200", "--headless", "http://example.test/a.qx"}, true, 5, "", 320, 200},
    };
    for (const Case& c : cases) {
        HostOptions options;
        std::string error;
        ASSERT_TRUE(Parse(c.arguments, options, error)) << error;
        EXPECT_EQ(options.url, "http://example.test/a.qx");
        EXPECT_EQ(options.headless, c.headless);
        EXPECT_EQ(options.frames, c.frames);
        EXPECT_EQ(options.snapshot, c.snapshot);
        EXPECT_EQ(options.width, c.width);
        EXPECT_EQ(options.height, c.height);
    }
}

// What main tells in its one line, after "tuvik-host: ".
TEST(HostOptionsTest, RefusesWhatItCannotUseNamingTheMistake)
{
    struct Case {
        std::vector<const char*> arguments;
        const char* error;
    };
    // Numbers must be whole and in range: 12x fails for what follows its digits, 99999999999 does
    // not fit 32 bits, and 0x480 reads as width 0, below the minimum of 1. In --frames -3 the -3
    // is taken as the value, so the message is about the count and not about an unknown option.
    const Case cases[] = {
        {{}, "no page or presentation given"},
        {{"--headless"}, "no page or presentation given"},
        {{"--frames", "0", "a.qx"}, "--frames needs a count from 1 to 1000000"},
        {{"--frames", "-3", "a.qx"}, "--frames needs a count from 1 to 1000000"},
        {{"--frames", "12x", "a.qx"}, "--frames needs a count from 1 to 1000000"},
        {{"--frames", "99999999999", "a.qx"}, "--frames needs a count from 1 to 1000000"},
        {{"--size", "640", "a.qx"}, "--size needs WIDTHxHEIGHT, each from 1 to 8192"},
        {{"--size", "0x480", "a.qx"}, "--size needs WIDTHxHEIGHT, each from 1 to 8192"},
        {{"--size", "640x100000", "a.qx"}, "--size needs WIDTHxHEIGHT, each from 1 to 8192"},
        {{"--volume", "3", "a.qx"}, "unknown option --volume"},
        // A single dash is an option too, never a file's name.
        {{"-q", "a.qx"}, "unknown option -q"},
        {{"a.qx", "b.qx"}, "more than one presentation given"},
        {{"a.qx", "--frames"}, "--frames needs a value"},
    };
    for (const Case& c : cases) {
        HostOptions options;
        std::string error;
        EXPECT_FALSE(Parse(c.arguments, options, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

// The calls a run takes are counted: one too many is told as such, not as
// a call that lacks its arguments.
TEST(HostOptionsTest, MoreCallsThanARunTakesAreToldAsTooMany)
{
    // Both sides of the bound: 64 calls parse with an empty error, the 65th is refused.
    for (const size_t count : {size_t(64), size_t(65)}) {
        std::vector<const char*> arguments;
        for (size_t i = 0; i < count; ++i)
            arguments.insert(arguments.end(), {"--call", "state"});
        arguments.push_back("a.qx");
        HostOptions options;
        std::string error;
        EXPECT_EQ(Parse(arguments, options, error), count == 64) << count;
        EXPECT_EQ(error, count == 64 ? "" : "more than 64 --call options given") << count;
    }
}

TEST(HostOptionsTest, HelpNeedsNothingElseAndAMissingValueIsNamed)
{
    // Help wins wherever it stands: after a URL, which is then left empty, where --frames would
    // look for its value, and after an option that is otherwise refused as unknown.
    for (const auto& arguments : std::vector<std::vector<const char*>>{
             {"--help"}, {"-h"}, {"a.qx", "--help"}, {"--frames", "--help"}, {"--volume", "--help"}}) {
        HostOptions options;
        std::string error;
        ASSERT_TRUE(Parse(arguments, options, error)) << error;
        EXPECT_TRUE(options.help);
        EXPECT_TRUE(options.url.empty());
    }
    // The option comes last, so nothing follows it to serve as its value; a.qx is already given,
    // so a missing presentation cannot be the error.
    for (const char* option : {"--frames", "--snapshot", "--size", "--load-limit", "--confirm", "--prompt"}) {
        HostOptions options;
        std::string error;
        EXPECT_FALSE(Parse({"a.qx", option}, options, error));
        EXPECT_EQ(error, std::string(option) + " needs a value");
    }
    HostOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--load-limit", "7", "a.qx"}, options, error)) << error;
    EXPECT_EQ(options.loadLimitSeconds, 7);
    EXPECT_FALSE(Parse({"--load-limit", "0", "a.qx"}, options, error));
}

TEST(HostOptionsTest, ScriptsAreAnsweredAsToldAndNoByDefault)
{
    struct Case {
        std::vector<const char*> arguments;
        bool confirm;
        const char* prompt;
    };
    const Case cases[] = {
        {{"a.qx"}, false, ""},
        {{"--confirm", "yes", "a.qx"}, true, ""},
        {{"--confirm", "no", "--prompt", "Ada Lovelace", "a.qx"}, false, "Ada Lovelace"},
        {{"--prompt", "", "a.qx"}, false, ""},
    };
    for (const Case& c : cases) {
        HostOptions options;
        std::string error;
        ASSERT_TRUE(Parse(c.arguments, options, error)) << error;
        EXPECT_EQ(options.confirmAnswer, c.confirm);
        EXPECT_EQ(options.promptAnswer, c.prompt);
    }
    // The answer must match in lower case. An empty argument counts as a value given, so it gets
    // this message and not the one for a missing value.
    for (const char* answer : {"YES", "maybe", ""}) {
        HostOptions options;
        std::string error;
        EXPECT_FALSE(Parse({"--confirm", answer, "a.qx"}, options, error)) << answer;
        EXPECT_EQ(error, "--confirm needs yes or no");
    }
}

TEST(HostOptionsTest, LocalPathsBecomeEncodedFileUrls)
{
    // Relative arguments are resolved against the working directory, which the expected URLs below
    // take unescaped.
    const std::string cwd = std::filesystem::current_path().lexically_normal().string();
    struct Case {
        std::string argument;
        std::string url;
    };
    // An argument with a scheme and :// passes through unchanged, even with a space in it.
    // Anything else is a path: made absolute, its dot segments folded, then escaped byte by byte,
    // so the two UTF-8 bytes of the accented letter become %C3%A9 and # becomes %23 instead of
    // starting a fragment. The colon in c:drive.qx makes no scheme, so it is a relative file name
    // with %3A.
    const Case cases[] = {
        {"https://example.test/a b.qx", "https://example.test/a b.qx"},
        {"rfile:///tmp/pack.bin", "rfile:///tmp/pack.bin"},
        {"/tmp/My Show #1.qx", "file:///tmp/My%20Show%20%231.qx"},
        {"/tmp/../tmp/./show.qx", "file:///tmp/show.qx"},
        {"/tmp/caf\xc3\xa9.qx", "file:///tmp/caf%C3%A9.qx"},
        {"show.qx", "file://" + cwd + "/show.qx"},
        {"c:drive.qx", "file://" + cwd + "/c%3Adrive.qx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToPresentationUrl(c.argument), c.url) << c.argument;
}
} // namespace
