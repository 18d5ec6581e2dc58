#pragma once
// How our programs answer a command line they cannot use: one line on
// standard error naming the mistake and where the options are told, and
// exit code 2. The whole usage is printed by --help alone, so the mistake
// stays in sight. Header-only: the programs that use it link nothing else
// of ours.
#include <cstdio>
#include <string>
#include <string_view>

inline constexpr int kExitCommandLineMistake = 2;

// "PROGRAM: MISTAKE (see PROGRAM --help)"
inline std::string CommandLineMistakeLine(std::string_view program, std::string_view mistake)
{
    std::string line(program);
    line.append(": ").append(mistake).append(" (see ").append(program).append(" --help)");
    return line;
}

// The mistake of an argument the program does not take: "unknown option
// --x", or "unexpected argument x" for one that is not an option.
inline std::string UnknownArgument(std::string_view argument)
{
    return std::string(argument.starts_with('-') ? "unknown option " : "unexpected argument ").append(argument);
}

// Writes the line in one write and answers the exit code.
inline int TellCommandLineMistake(std::string_view program, std::string_view mistake)
{
    const std::string line = CommandLineMistakeLine(program, mistake) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return kExitCommandLineMistake;
}
