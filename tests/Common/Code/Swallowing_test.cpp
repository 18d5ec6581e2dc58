/*
 * Checks that Swallowing runs the step it is given, answers true when it returns and false when it
 * throws anything, and keeps effects made before the throw.
 */
#include "Common/Code/Swallowing.h"

#include "Common/Code/QVExceptionClass.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(Swallowing, AnswersWhetherTheStepFinishedAndKeepsWhatItDid)
{
    int done = 0;
    EXPECT_TRUE(Swallowing([&] { ++done; }));
    EXPECT_FALSE(Swallowing([&] {
        ++done;
        ThrowQVException(u"test", 1, E_FAIL);
    }));
    EXPECT_FALSE(Swallowing([&] { throw std::runtime_error("step"); }));
    EXPECT_FALSE(Swallowing([] { throw 1; }));
    EXPECT_EQ(done, 2);
}

} // namespace
