#include "Core/Startup/EngineStartup.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    StartTestProcess(argc, argv);
    // Every program with the engine starts it once before it loads anything.
    StartEngine();
    return RUN_ALL_TESTS();
}
