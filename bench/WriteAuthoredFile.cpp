// Writes the host benchmark's authored file to disk, to profile the host on
// it:
//   write-authored-file GROUPS PATH [--seed N] [--ids short|full|table] [--flat] [--shuffled]
#include "tests/support/AuthoredFiles.h"
#include "Common/Code/CommandLineMistake.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {
constexpr const char* kUsage =
    "usage: write-authored-file GROUPS PATH [--seed N] [--ids short|full|table] [--flat] [--shuffled]";
constexpr const char* kHelp =
    "  Writes a presentation of one layer holding GROUPS named groups, laid out as an authoring\n"
    "  tool saves it (a template of its own for each group, random ids in no order), to PATH.\n"
    "  --seed N      the id generator's seed (default: the benchmark's)\n"
    "  --ids KIND    how ids are written: short (15-bit words), full (32-bit words) or table indexes\n"
    "  --flat        the templates at the top of the file instead of inside the layer's\n"
    "  --shuffled    the instances in no order\n"
    "  --help        print this and exit\n";

// Succeeds only if the whole text is one number that fits the type of value. Empty text, a leading
// space or plus sign, and an overflowing number all fail in from_chars.
template <typename Number>
bool ParseNumber(const char* text, Number& value)
{
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    // The stop check refuses trailing characters: "12x" parses as 12 without an error but stops at
    // the x. In that case value has already been overwritten, so callers must not use it after a
    // false return.
    return error == std::errc() && stop == end;
}

// Matches exactly, case included; an unknown word leaves kind as it was.
bool ParseIds(const std::string& text, authored::IdKind& kind)
{
    if (text == "short")
        kind = authored::IdKind::ShortWords;
    else if (text == "full")
        kind = authored::IdKind::FullWords;
    else if (text == "table")
        kind = authored::IdKind::TableIndexes;
    else
        return false;
    return true;
}

// Empty, or the mistake in the command line.
std::string ParseArguments(int argc, char** argv, authored::LayerShape& shape, std::string& path)
{
    // Runs before the count check, so a lone "--flat" is reported as an unknown argument, not as
    // missing operands. A negative GROUPS such as -5 ends here too.
    for (int i = 1; i < argc && i < 3; ++i)
        if (argv[i][0] == '-')
            return UnknownArgument(argv[i]);
    if (argc < 3)
        return "no GROUPS and PATH given";
    if (!ParseNumber(argv[1], shape.groups))
        return std::string("GROUPS needs a whole number, not ") + argv[1];
    path = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        // Checked before the index moves on: with "--seed" as the last argument, argv[i + 1] is
        // the null pointer that ends argv, and ParseNumber would call strlen on it.
        const bool takesValue = option == "--seed" || option == "--ids";
        if (takesValue && i + 1 >= argc)
            return option + " needs a value";
        if (option == "--seed") {
            // The increment consumes the value, so the message below names the value and not the
            // option. A repeated option overrides the earlier one.
            if (!ParseNumber(argv[++i], shape.seed))
                return std::string("--seed needs a whole number, not ") + argv[i];
        } else if (option == "--ids") {
            if (!ParseIds(argv[++i], shape.ids))
                return std::string("--ids needs short, full or table, not ") + argv[i];
        } else if (option == "--flat") {
            shape.templatesInsideLayer = false;
        } else if (option == "--shuffled") {
            shape.instancesShuffled = true;
        } else {
            return UnknownArgument(option);
        }
    }
    return {};
}
} // namespace

int main(int argc, char** argv)
{
    // Recognized only as the sole argument; anywhere else ParseArguments refuses it.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("%s\n%s", kUsage, kHelp);
        return 0;
    }
    authored::LayerShape shape;
    std::string path;
    if (const std::string mistake = ParseArguments(argc, argv, shape, path); !mistake.empty())
        return TellCommandLineMistake("write-authored-file", mistake);
    const std::vector<uint8_t> bytes = authored::LayerOfNamedGroups(shape).bytes;
    // Opening truncates an existing file, so this comes after the arguments are accepted and the
    // bytes are built.
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer and records a failure in the stream state, so the one check below
    // covers open, write and flush.
    file.close();
    if (!file) {
        std::fprintf(stderr, "write-authored-file: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
