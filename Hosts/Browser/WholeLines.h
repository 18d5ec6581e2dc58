#pragma once
// The page host's output, each line written whole: composed first, then
// handed to its stream in one write, so that a line printed by another
// thread (or by the engine, on the same terminal or pipe) never lands
// inside it.
#include <ostream>
#include <string>
#include <string_view>

// Writes `line` as one line: a line break inside it is written as \n (a CR
// LF pair as one).
void WriteWholeLine(std::ostream& out, std::string_view line);

// Writes `text`, whole lines that each end in a line break, in one write.
void WriteWholeText(std::ostream& out, std::string text);
