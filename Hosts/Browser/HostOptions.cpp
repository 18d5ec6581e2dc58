/*
 * Turns the command line into a filled HostOptions, or into one line of text saying why it is
 * refused. ParseHostOptions first looks for a help request, then walks the words from left to
 * right, letting small helpers check numbers, sizes and the shape of a --call. Rules that depend
 * on several options wait until the walk is over, so the order of the options does not matter to
 * them. The one word that is neither an option nor an option's value names the page or
 * presentation, and ToPresentationUrl makes it a URL.
 */
#include "Hosts/Browser/HostOptions.h"

#include "Common/Code/CommandLineMistake.h"
#include "IO/FileUrl.h"

#include <charconv>
#include <filesystem>
#include <string_view>

// The figures in this text are typed by hand: 3600 repeats kLongestLoadLimit, 30 the default set
// at the end of ParseHostOptions, and 640x480 and 120 the initial values in HostOptions. A change
// to one of those needs a change here too.
const char* const kHostUsage =
    "usage: tuvik-host [--headless] [--frames N] [--snapshot FILE.png] [--size WxH] [--load-limit S]\n"
    "                 [--confirm yes|no] [--prompt TEXT] [--script-errors] [--quiet] [--param NAME=VALUE]...\n"
    "                 [--call METHOD ARG...]...\n"
    "                 [PAGE.html | URL|PATH of a presentation]\n"
    "       tuvik-host --register\n"
    "       tuvik-host --help\n"
    "  Is the page that embeds the player's control: reads the page's <object> and <param> tags (or\n"
    "  plays a presentation as the control's SOURCE), creates the control by its ProgID and shows it in\n"
    "  a window (or off-screen with --headless or without a display), printing its events.\n"
    "  --headless        play off-screen, even with a display\n"
    "  --frames N        play N frames of the presentation that loaded last, then end (default: 30\n"
    "                    off-screen or with --snapshot; in a window, until it is closed)\n"
    "  --snapshot FILE   write the last frame as a PNG file\n"
    "  --size WxH        the window's or the off-screen picture's size (default 640x480)\n"
    "  --load-limit S    end the run when a load, the page's or a --call load's, has neither\n"
    "                    presented nor failed after S seconds (1 to 3600, default 120)\n"
    "  --confirm yes|no  off-screen, what a script's confirm is answered (default no)\n"
    "  --prompt TEXT     off-screen, what a script's prompt is answered (default empty)\n"
    "  --script-errors   show script errors for this run (the stored script debugger preference stays)\n"
    "  --quiet           keep back the notices of the presentation's mistakes, one line each on\n"
    "                    standard error otherwise (a track aimed at a property its component lacks,\n"
    "                    nothing staged, a layer without a camera, a picture or sound that cannot be\n"
    "                    read or played, music or video that cannot be reached, read or played, a\n"
    "                    <param> the control does not know), and the line saying no sound device is there\n"
    "  --param N=V       a parameter of the control, over the page's own of that name\n"
    "  --call M ARG...   once the page's presentation plays (at once when it failed), call the\n"
    "                    control's member M by name: load URL, internalCommand COMMAND PARAMETER,\n"
    "                    pause|splash|cooperativeMode VALUE (set), state (read)\n"
    "  --register        register the control (the engine library) in the registry store and exit\n"
    "  --help            print this and exit\n"
    "  Exit code 0 when the run ended as asked or its window was closed; 130 or 143 when SIGINT or\n"
    "  SIGTERM ended it; 2 when it failed, the line before saying why, or the command line was wrong.\n";

namespace {
// The error texts in ParseHostOptions spell the first three limits out as digits, so limit and
// text must change together; kMostCalls is put into its message by std::to_string.
constexpr int32_t kLargestSide = 8192;
constexpr int32_t kLargestFrameCount = 1000000;
constexpr int32_t kLongestLoadLimit = 3600;
constexpr size_t kMostCalls = 64;

struct CallShape {
    std::string_view name;
    // The words after the name are taken by count, whatever they look like: `--call
    // internalCommand A --quiet` makes --quiet the second argument.
    size_t arguments;
};
// The control's members by the number of words they take after the name.
constexpr CallShape kCallShapes[] = {
    {"load", 1}, {"internalCommand", 2}, {"pause", 1}, {"splash", 1}, {"cooperativeMode", 1}, {"state", 0},
};

// Compares the exact name, case included, so `Load` is not found. The pointer leads into the
// static table and stays valid for the whole run; null means an unknown name.
const CallShape* FindCallShape(std::string_view name)
{
    for (const CallShape& shape : kCallShapes)
        if (shape.name == name)
            return &shape;
    return nullptr;
}

// Reads a decimal number within lowest and highest, both included. `value` is written on success
// alone, so a refused text leaves the default in place.
bool ParseCount(std::string_view text, int32_t lowest, int32_t highest, int32_t& value)
{
    int32_t parsed = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The end test refuses trailing characters: "30s" parses as 30 but stops before the "s". An
    // empty text or a leading "+" or space fails in from_chars, as does a number too large for
    // int32_t.
    if (failure != std::errc() || end != text.data() + text.size() || parsed < lowest || parsed > highest)
        return false;
    value = parsed;
    return true;
}

bool ParseSize(std::string_view text, int32_t& width, int32_t& height)
{
    // Splits at the first lowercase x. "640x480" gives 640 and 480; "640x480x2" fails because
    // "480x2" is not wholly a number. The width is already stored when the height turns out to be
    // wrong.
    const size_t by = text.find('x');
    return by != std::string_view::npos && ParseCount(text.substr(0, by), 1, kLargestSide, width) &&
           ParseCount(text.substr(by + 1), 1, kLargestSide, height);
}

} // namespace

bool HasScheme(std::string_view text)
{
    const size_t colon = text.find("://");
    // Something must stand before the "://", so "://a" has no scheme.
    if (colon == std::string_view::npos || colon == 0)
        return false;
    for (char c : text.substr(0, colon)) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '+' || c == '-' || c == '.';
        if (!allowed)
            return false;
    }
    return true;
}

namespace {
// Each branch of ParseHostOptions that reads argv[++i] relies on its option being listed here. An
// option missing from the list would step past the last word when it ends the command line.
bool TakesValue(std::string_view option)
{
    return option == "--frames" || option == "--snapshot" || option == "--size" || option == "--load-limit" ||
           option == "--confirm" || option == "--prompt" || option == "--param" || option == "--call";
}
} // namespace

std::string ToPresentationUrl(const std::string& argument)
{
    if (HasScheme(argument))
        return argument;
    // The error code overload reports failure by an empty path instead of throwing; the argument
    // as typed is then used.
    std::error_code ignored;
    std::filesystem::path path = std::filesystem::absolute(argument, ignored);
    if (path.empty())
        path = argument;
    // Normalizing works on the text alone, without looking at the disk: "/home/a/../b.html"
    // becomes "/home/b.html", even if "a" is a symbolic link.
    return FileUrlFromPath(path.lexically_normal().string());
}

// Writes into `options` as it goes, so after a false return it may be partly filled. It expects a
// fresh HostOptions, since calls and parameters are appended and a url already set would count as
// the presentation.
bool ParseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error)
{
    bool framesGiven = false;
    // Help is sought in a pass of its own, so it is found even behind a word that would be
    // refused. The options are reset to their defaults, with just `help` set.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            options = HostOptions{};
            options.help = true;
            return true;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // One check covers the first value of each such option, so the branches below may use
        // argv[++i] freely.
        if (TakesValue(argument) && i + 1 >= argc) {
            error = std::string(argument) + " needs a value";
            return false;
        }
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--script-errors") {
            options.scriptErrors = true;
        } else if (argument == "--quiet") {
            options.quiet = true;
        } else if (argument == "--frames") {
            if (!ParseCount(argv[++i], 1, kLargestFrameCount, options.frames)) {
                error = "--frames needs a count from 1 to 1000000";
                return false;
            }
            framesGiven = true;
        } else if (argument == "--snapshot") {
            options.snapshot = argv[++i];
        } else if (argument == "--size") {
            if (!ParseSize(argv[++i], options.width, options.height)) {
                error = "--size needs WIDTHxHEIGHT, each from 1 to 8192";
                return false;
            }
        } else if (argument == "--load-limit") {
            if (!ParseCount(argv[++i], 1, kLongestLoadLimit, options.loadLimitSeconds)) {
                error = "--load-limit needs seconds from 1 to 3600";
                return false;
            }
        } else if (argument == "--confirm") {
            // The next word is taken as the value even if it starts with a dash; here that ends in
            // the error, while --prompt would store it.
            const std::string_view answer = argv[++i];
            if (answer != "yes" && answer != "no") {
                error = "--confirm needs yes or no";
                return false;
            }
            options.confirmAnswer = answer == "yes";
        } else if (argument == "--prompt") {
            options.promptAnswer = argv[++i];
        } else if (argument == "--register") {
            options.registerOnly = true;
        } else if (argument == "--param") {
            const std::string_view pair = argv[++i];
            // The first equals sign parts name from value: "SRC=a?b=c" gives "SRC" and "a?b=c". An
            // empty value is accepted, an empty name is not.
            const size_t equals = pair.find('=');
            if (equals == std::string_view::npos || equals == 0) {
                error = "--param needs NAME=VALUE";
                return false;
            }
            options.params.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
        } else if (argument == "--call") {
            const CallShape* shape = FindCallShape(argv[++i]);
            if (!shape) {
                error = "--call knows load, internalCommand, pause, splash, cooperativeMode and state";
                return false;
            }
            // Tested before the call is added, so the 64th is accepted and the 65th refused.
            if (options.calls.size() >= kMostCalls) {
                error = "more than " + std::to_string(kMostCalls) + " --call options given";
                return false;
            }
            // `i` stands on the member's name, so argc - 1 - i words are left. For `tuvik-host
            // --call load X`, argc is 4 and i is 2, which leaves the one word load needs. The
            // difference cannot be negative, as i is below argc here.
            if (uint64_t(argc - 1 - i) < shape->arguments) {
                error = "--call " + std::string(shape->name) + " needs " + std::to_string(shape->arguments) +
                        " argument(s)";
                return false;
            }
            HostCall call{std::string(shape->name), {}};
            for (size_t n = 0; n < shape->arguments; ++n)
                call.arguments.emplace_back(argv[++i]);
            options.calls.push_back(std::move(call));
        } else if (argument.starts_with("-")) {
            error = UnknownArgument(argument);
            return false;
        } else if (options.url.empty()) {
            // The word is kept as typed beside its URL, because MakeHostPage judges by it whether
            // a page is meant and opens the file by it.
            options.argument = argument;
            options.url = ToPresentationUrl(std::string(argument));
        } else {
            error = "more than one presentation given";
            return false;
        }
    }
    // Parameters alone are enough, since one of them may name the presentation; MakeHostPage
    // checks that later.
    if (options.url.empty() && options.params.empty() && !options.registerOnly) {
        error = "no page or presentation given";
        return false;
    }
    // Waits for the whole command line because --headless or --snapshot may follow --frames.
    // Without either, frames stays 0, which plays until the window is closed; a typed 0 is refused
    // above.
    if (!framesGiven && (options.headless || !options.snapshot.empty()))
        options.frames = 30;
    return true;
}
