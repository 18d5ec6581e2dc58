// The page's tests reach the engine only through the engine library, as a
// page does: their program starts no engine of its own.
#include "tests/support/TestLocale.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    UseTestLocale();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
