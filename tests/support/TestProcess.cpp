/*
 * Sets the screen and locale first, then lets GoogleTest take its own flags out of argc and argv.
 */
#include "tests/support/TestProcess.h"

#include "tests/support/AssignedScreen.h"
#include "tests/support/TestLocale.h"

#include <gtest/gtest.h>

void StartTestProcess(int& argc, char** argv)
{
    UseAssignedScreen();
    UseTestLocale();
    ::testing::InitGoogleTest(&argc, argv);
}
