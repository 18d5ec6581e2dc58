#pragma once
// The system's text for an errno value, in English whatever the process
// locale, starting with a small letter so it reads as the end of a line:
// "no such file or directory".
#include <string>

std::string SystemErrorText(int error);
