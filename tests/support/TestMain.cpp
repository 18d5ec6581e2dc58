#include "Core/Startup/EngineStartup.h"
#include "tests/support/AssignedScreen.h"

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    UseAssignedScreen();
    // Tests must hold whatever locale the host sets; a comma-decimal one
    // catches number text that follows the process locale.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        std::setlocale(LC_ALL, "C.UTF-8");
    ::testing::InitGoogleTest(&argc, argv);
    // Every program starts the engine once before it loads anything.
    StartEngine();
    return RUN_ALL_TESTS();
}
