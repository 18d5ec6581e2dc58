#pragma once
// A program started to run on by itself, from an argument vector (never
// through a shell), reading nothing. What it writes on its standard output
// and error comes to a sink line by line, on a thread of its own, until the
// program and whatever it started have closed them; without a sink it goes
// nowhere. The caller never waits for it.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Told each line without its line end; a longer line than the limit comes
// in pieces of the limit. Called on the reading thread, which keeps it.
using ProgramOutputSink = std::function<void(std::string_view line)>;
inline constexpr size_t kProgramOutputLineLimit = 4096;

// False when the program could not be started.
bool StartDetachedProgram(const std::string& program, const std::vector<std::string>& arguments,
                          ProgramOutputSink output);
