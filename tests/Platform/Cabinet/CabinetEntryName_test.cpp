/*
 * Pins down which cabinet entry names may be used directly as a file name, and how names are
 * upper-cased. A table of names with expected verdicts drives one parameterized check, while the
 * upper-casing is tested on fixed strings.
 */
#include "Platform/Cabinet/CabinetEntryName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
    std::string name;
    bool plain;
};

class CabinetEntryNames : public testing::TestWithParam<NameCase> {};

TEST_P(CabinetEntryNames, OnlyANameOfOneFolderIsPlain)
{
    EXPECT_EQ(IsPlainCabinetEntryName(GetParam().name), GetParam().plain) << GetParam().name;
}

// The runs of 255 and 256 x's sit on either side of the length limit. The last name needs its
// explicit count of 3: built from the literal alone it would stop at the zero and become "a",
// which is plain.
INSTANTIATE_TEST_SUITE_P(
    Names, CabinetEntryNames,
    testing::Values(NameCase{"Qxengine.dll", true}, NameCase{"a", true}, NameCase{"%n%s", true},
                    NameCase{".profile", true}, NameCase{"name with spaces", true},
                    NameCase{"caf\xC3\xA9.txt", true}, NameCase{std::string(255, 'x'), true},
                    NameCase{std::string(256, 'x'), false}, NameCase{"", false}, NameCase{".", false},
                    NameCase{"..", false}, NameCase{"../x", false}, NameCase{"..\\x", false},
                    NameCase{"x..", false}, NameCase{"a/b", false}, NameCase{"a\\b", false},
                    NameCase{"/etc/passwd", false}, NameCase{"\\x", false}, NameCase{"C:x", false},
                    NameCase{"a\nb", false}, NameCase{"a\tb", false}, NameCase{"a\x7F", false},
                    NameCase{std::string("a\0b", 3), false}));

TEST(CabinetEntryNames, UpperCasingTouchesOnlyTheAsciiLetters)
{
    EXPECT_EQ(UpperCaseCabinetName("qxEngine.dll"), "QXENGINE.DLL");
    EXPECT_EQ(UpperCaseCabinetName("%n%s"), "%N%S");
    EXPECT_EQ(UpperCaseCabinetName("caf\xC3\xA9-1_z"), "CAF\xC3\xA9-1_Z");
}

} // namespace
