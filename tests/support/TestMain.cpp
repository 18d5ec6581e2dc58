#include "Core/Startup/EngineStartup.h"
#include "tests/support/AssignedScreen.h"
#include "tests/support/TestLocale.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    UseAssignedScreen();
    UseTestLocale();
    ::testing::InitGoogleTest(&argc, argv);
    // Every program starts the engine once before it loads anything.
    StartEngine();
    return RUN_ALL_TESTS();
}
