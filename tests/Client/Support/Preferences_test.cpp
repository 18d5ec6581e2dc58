/*
 * Checks the typed reading and writing of preferences and the general registry helpers beneath
 * them. A read that finds no value, or one of the other type, returns false and also resets the
 * caller's variable, so the tests fill that variable with something else beforehand. Each test has
 * its own ScopedTuvikRoot and writes the values it relies on itself.
 */
#include "Client/Support/PreferenceNames.h"
#include "Client/Support/Preferences.h"
#include "tests/support/ScopedTuvikRoot.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    ScopedTuvikRoot root_;
};

TEST_F(PreferencesTest, EveryNumberPreferenceHasItsDefault)
{
    // Written out a second time on purpose, so that a changed default in the client shows up here
    // as a failure.
    const struct {
        const char* name;
        uint32_t value;
    } expected[] = {
        {"Initialized", 0},   {"UpdateInterval", 7}, {"LastUpdateCheck", 0},   {"LastUpdateCheckOverride", 0},
        {"EnableScriptDebugger", 0}, {"OpenGLDriverWarning", 0}, {"DeprecatedPresentationWarning", 0},
        {"DebugMode", 0},     {"MinTimePerFrame", 33}, {"LogLevel", 1},        {"LogMode", 0},
        {"LogThreshold", 50}, {"FileNameLineNo", 0},  {"ErrorAction", 0},      {"TrackErrorTypes", 0xFFFFFFFFu},
        {"AllowVideoCapture", 0}, {"InstallReturnCode", 0}, {"ContextMenu", 0},
    };
    for (const auto& preference : expected) {
        // Neither zero nor one of the defaults, so the zero checked below must have been stored by
        // the call.
        uint32_t value = 99;
        EXPECT_FALSE(PrefGetDword(preference.name, value)) << preference.name;
        EXPECT_EQ(value, 0u) << preference.name;
        EXPECT_EQ(PrefGetDwordOrDefault(preference.name), preference.value) << preference.name;
        // A value of another type is no value.
        ASSERT_TRUE(PrefSetString(preference.name, "12"));
        EXPECT_EQ(PrefGetDwordOrDefault(preference.name), preference.value) << preference.name;
        ASSERT_TRUE(PrefSetDword(preference.name, 12345));
        EXPECT_EQ(PrefGetDwordOrDefault(preference.name), 12345u) << preference.name;
    }
    // The table here has 18 rows, so kNumberPreferences must hold 16. Adding a preference there
    // without a row here breaks the match.
    EXPECT_EQ(std::size(kNumberPreferences) + 2, std::size(expected));
}

TEST_F(PreferencesTest, StringPreferencesAreAbsentByDefault)
{
    for (const char* name : {kPrefDebugUpdateUrl, kPrefAutomaticallyUpdate, kPrefForceInstall, kPrefForceNoInstall,
                             kPrefNoRegister, "2.0.0.1"}) {
        NarrowString text("left over");
        EXPECT_FALSE(PrefGetString(name, text)) << name;
        EXPECT_TRUE(text.IsEmpty()) << name;
    }
}

TEST_F(PreferencesTest, AValueOfTheOtherTypeReadsAsMissing)
{
    ASSERT_TRUE(PrefSetDword("Number", 5));
    ASSERT_TRUE(PrefSetString("Text", "5"));
    NarrowString text("left over");
    EXPECT_FALSE(PrefGetString("Number", text));
    EXPECT_TRUE(text.IsEmpty());
    // The failed read must overwrite the 7 with 0, even though a value named Text exists.
    uint32_t number = 7;
    EXPECT_FALSE(PrefGetDword("Text", number));
    EXPECT_EQ(number, 0u);
    // Names are matched without regard to case, here and for the number below.
    EXPECT_TRUE(PrefGetString("TEXT", text));
    EXPECT_EQ(text.View(), "5");
    EXPECT_TRUE(PrefGetDword("number", number));
    EXPECT_EQ(number, 5u);
}

TEST_F(PreferencesTest, AStringOf260CharactersOrMoreReadsAsMissing)
{
    // Tries both sides of the limit: 259 is the longest text that reads back, and 260 is already
    // missing. Length 0 succeeds with an empty text, so only the return value tells an empty
    // preference from an absent one.
    for (const size_t length : {0u, 1u, 259u, 260u, 1000u}) {
        const std::string value(length, 'u');
        ASSERT_TRUE(PrefSetString(kPrefDebugUpdateUrl, value.c_str()));
        NarrowString text("left over");
        EXPECT_EQ(PrefGetString(kPrefDebugUpdateUrl, text), length < 260) << length;
        EXPECT_EQ(text.View(), length < 260 ? value : std::string()) << length;
    }
}

TEST_F(PreferencesTest, DeleteSaysWhetherThereWasAValue)
{
    EXPECT_FALSE(PrefDelete(kPrefNoRegister)); // no key yet
    ASSERT_TRUE(PrefSetString(kPrefNoRegister, "1"));
    ASSERT_TRUE(PrefSetString(kPrefForceInstall, "1"));
    // Finds the value whatever the case of its name, and must leave the other preference in the
    // same key alone, as the last check shows.
    EXPECT_TRUE(PrefDelete("noregister"));
    EXPECT_FALSE(PrefDelete(kPrefNoRegister));
    NarrowString text;
    EXPECT_FALSE(PrefGetString(kPrefNoRegister, text));
    EXPECT_TRUE(PrefGetString(kPrefForceInstall, text));
}

TEST_F(PreferencesTest, TheGenericHelpersReachAnyKeyOfEitherRoot)
{
    constexpr const char* Key = "Software\\Tuvik\\Client\\2.0\\CurrentVersion";
    // An empty name means the key's default value, and a null name reads the same one.
    ASSERT_TRUE(RegSetString(Key, "", "default value", HKEY_LOCAL_MACHINE));
    // Has the top bit set, so a trip through a signed or narrower number would show.
    ASSERT_TRUE(RegSetDword(Key, "Build", 0x80000001u, HKEY_LOCAL_MACHINE));
    NarrowString text;
    EXPECT_TRUE(RegGetString(Key, nullptr, text, HKEY_LOCAL_MACHINE));
    EXPECT_EQ(text.View(), "default value");
    // The same key was written only under the machine root, so a read from the user root must not
    // fall back to it.
    EXPECT_FALSE(RegGetString(Key, "", text, HKEY_CURRENT_USER));
    uint32_t number = 0;
    EXPECT_TRUE(RegGetDword(Key, "build", number, HKEY_LOCAL_MACHINE));
    EXPECT_EQ(number, 0x80000001u);
    EXPECT_FALSE(RegGetDword("Software\\Missing", "Build", number, HKEY_LOCAL_MACHINE));
    EXPECT_EQ(number, 0u);
}

} // namespace
