/*
 * Checks the conversion of a calendar stamp, given as year, month, day, hour, minute and second,
 * to Unix seconds in UTC, with no value for impossible dates.
 */
#include "Platform/Cabinet/CabinetTime.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct StampCase {
    CabinetDateTime stamp;
    std::optional<std::time_t> moment;
};

class CabinetStamps : public testing::TestWithParam<StampCase> {};

TEST_P(CabinetStamps, NameAMomentOnlyWhenTheyAreARealDateAndTime)
{
    EXPECT_EQ(CabinetTimeToUnix(GetParam().stamp), GetParam().moment);
}

// 2000 is a leap year and 2021 is not, so February 29 passes only in the first. The 2107 stamp
// gives 4354819198, which exceeds 32 bits and needs a wider time_t.
INSTANTIATE_TEST_SUITE_P(
    Stamps, CabinetStamps,
    testing::Values(StampCase{{1980, 1, 1, 0, 0, 0}, 315532800}, StampCase{{2021, 3, 4, 5, 6, 8}, 1614834368},
                    StampCase{{2000, 2, 29, 23, 59, 58}, 951868798}, StampCase{{2107, 12, 31, 23, 59, 58}, 4354819198},
                    StampCase{{2021, 0, 4, 5, 6, 8}, std::nullopt}, StampCase{{2021, 13, 4, 5, 6, 8}, std::nullopt},
                    StampCase{{2021, 3, 0, 5, 6, 8}, std::nullopt}, StampCase{{2021, 2, 29, 5, 6, 8}, std::nullopt},
                    StampCase{{2021, 4, 31, 5, 6, 8}, std::nullopt}, StampCase{{2021, 3, 4, 24, 6, 8}, std::nullopt},
                    StampCase{{2021, 3, 4, 5, 60, 8}, std::nullopt}, StampCase{{2021, 3, 4, 5, 6, 60}, std::nullopt},
                    StampCase{{2021, 3, 4, 5, 6, 62}, std::nullopt}));

} // namespace
