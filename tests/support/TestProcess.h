#pragma once
// What every test program does before its tests run: the X screen ctest
// gave it, the test locale, and gtest's own start with the command line.
void StartTestProcess(int& argc, char** argv);
