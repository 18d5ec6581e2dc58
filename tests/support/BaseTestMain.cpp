#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

// The main of the programs that link no engine, so have none to start.
int main(int argc, char** argv)
{
    StartTestProcess(argc, argv);
    return RUN_ALL_TESTS();
}
