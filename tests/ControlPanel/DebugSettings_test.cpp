/*
 * Checks how the settings of the two pages travel between their structs and the preference store.
 * The load functions turn stored values, or their absence, into what a page shows, and the save
 * functions write the struct back. Some settings are stored inverted, as bit sums or by deleting
 * the value, so a save can normalise what an earlier load accepted. The tests write raw
 * preferences to check loading and read them raw to check saving.
 */
#include "ControlPanel/DebugSettings.h"
#include "ControlPanel/PreferencesSettings.h"
#include "Client/Support/PreferenceNames.h"
#include "Client/Support/VersionRecords.h"
#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/StoredPreferences.h"

#include <gtest/gtest.h>

namespace {
// The test framework builds a new fixture, and so a new root_, for each test. The defaults test
// counts on finding nothing stored.
class PageSettingsTest : public ::testing::Test {
protected:
    ScopedTuvikRoot root_;
};

TEST_F(PageSettingsTest, AnEmptyStoreLoadsTheDefaults)
{
    const DebugSettings settings = LoadDebugSettings();
    EXPECT_FALSE(settings.debugObject);
    EXPECT_TRUE(settings.registerOnInstall);
    EXPECT_FALSE(settings.updateIntervalOverride);
    EXPECT_EQ(settings.updateInterval, "7");
    EXPECT_EQ(settings.minTimePerFrame, "33");
    EXPECT_EQ(settings.updateUrl, "");
    EXPECT_EQ(settings.logThreshold, "50");
    EXPECT_EQ(settings.logLevel, 1u);
    // With nothing stored, every error type is tracked, so all 32 bits are set.
    EXPECT_EQ(settings.trackErrorTypes, 0xFFFFFFFFu);
    EXPECT_EQ(settings.contextMenu, ContextMenuChoice::None);
    const PreferencesSettings preferences = LoadPreferencesSettings();
    EXPECT_TRUE(preferences.automaticallyUpdate);
    EXPECT_FALSE(preferences.scriptDebugger);
}

TEST_F(PageSettingsTest, StoredValuesLoadAsThePageShowsThem)
{
    // Any number other than zero turns the switch on, here 2 and further down 5; a save writes 1
    // instead.
    ASSERT_TRUE(PrefSetDword(kPrefDebugMode, 2));
    // This preference is the opposite of the field: "1" stored means registerOnInstall is false.
    ASSERT_TRUE(PrefSetString(kPrefNoRegister, "1"));
    ASSERT_TRUE(PrefSetDword(kPrefLastUpdateCheckOverride, 5));
    // Figures are shown whole: no 32-bit signed cut.
    ASSERT_TRUE(PrefSetDword(kPrefUpdateInterval, 3000000000u));
    ASSERT_TRUE(PrefSetString(kPrefDebugUpdateUrl, "<b>http://updates/</b>"));
    // The log mode is a bit sum, 1 for messages and 2 for exceptions, so 2 switches on exceptions
    // alone.
    ASSERT_TRUE(PrefSetDword(kPrefLogMode, 2));
    // The error action adds up 1 for the log, 2 for the message box and 4 for the debug string; 5
    // is log and debug string without the box.
    ASSERT_TRUE(PrefSetDword(kPrefErrorAction, 5));
    ASSERT_TRUE(PrefSetDword(kPrefLogLevel, 3));
    ASSERT_TRUE(PrefSetDword(kPrefTrackErrorTypes, 0x21));
    ASSERT_TRUE(PrefSetDword(kPrefContextMenu, 2));
    const DebugSettings settings = LoadDebugSettings();
    EXPECT_TRUE(settings.debugObject);
    EXPECT_FALSE(settings.registerOnInstall);
    EXPECT_TRUE(settings.updateIntervalOverride);
    EXPECT_EQ(settings.updateInterval, "3000000000");
    EXPECT_EQ(settings.updateUrl, "<b>http://updates/</b>");
    EXPECT_FALSE(settings.logMessages);
    EXPECT_TRUE(settings.logExceptions);
    EXPECT_TRUE(settings.actionLog);
    EXPECT_FALSE(settings.actionMessageBox);
    EXPECT_TRUE(settings.actionDebugString);
    EXPECT_EQ(settings.logLevel, 3u);
    EXPECT_EQ(settings.trackErrorTypes, 0x21u);
    EXPECT_EQ(settings.contextMenu, ContextMenuChoice::Debug);
}

TEST_F(PageSettingsTest, ContextMenuValuesLoadAsTheirButtonAndSaveAsUserOrDebug)
{
    // 2 and 3 show as Debug and the other numbers as User. A stored 0 therefore shows as User,
    // while a missing value shows as None.
    const struct {
        uint32_t stored;
        ContextMenuChoice shown;
    } loads[] = {{0, ContextMenuChoice::User}, {1, ContextMenuChoice::User}, {2, ContextMenuChoice::Debug},
                 {3, ContextMenuChoice::Debug}, {4, ContextMenuChoice::User}};
    for (const auto& load : loads) {
        ASSERT_TRUE(PrefSetDword(kPrefContextMenu, load.stored));
        EXPECT_EQ(LoadDebugSettings().contextMenu, load.shown) << load.stored;
    }
    // Saving knows just two results, 3 for Debug and 1 for the rest. A page that loaded None and
    // is saved unchanged shows User the next time.
    const struct {
        ContextMenuChoice chosen;
        uint32_t saved;
    } saves[] = {{ContextMenuChoice::None, 1}, {ContextMenuChoice::User, 1}, {ContextMenuChoice::Content, 1},
                 {ContextMenuChoice::Debug, 3}};
    for (const auto& save : saves) {
        DebugSettings settings = LoadDebugSettings();
        settings.contextMenu = save.chosen;
        SaveDebugSettings(settings);
        EXPECT_EQ(StoredPreferenceNumber(kPrefContextMenu), save.saved) << static_cast<int>(save.chosen);
    }
}

TEST_F(PageSettingsTest, SavingWritesEveryValueAndDeletesTheEmptyOnes)
{
    // An address has to be there beforehand, or the check that an empty field deletes it would
    // prove nothing.
    ASSERT_TRUE(PrefSetString(kPrefDebugUpdateUrl, "http://old/"));
    DebugSettings settings;
    settings.debugObject = true;
    settings.registerOnInstall = false;
    settings.updateIntervalOverride = true;
    settings.updateInterval = "14";
    // An empty figure is stored as 0, unlike an empty address, which removes its value.
    settings.minTimePerFrame = "";
    settings.updateUrl = "";
    settings.logMessages = true;
    settings.logExceptions = true;
    // The number is too large for 32 bits and is stored as the highest value, 0xFFFFFFFF.
    settings.logThreshold = "99999999999";
    settings.fileNameLineNo = true;
    settings.actionMessageBox = true;
    settings.logLevel = 2;
    settings.trackErrorTypes = 0;
    SaveDebugSettings(settings);
    EXPECT_EQ(StoredPreferenceNumber(kPrefDebugMode), 1u);
    EXPECT_TRUE(HasPreferenceText(kPrefNoRegister, "1"));
    EXPECT_EQ(StoredPreferenceNumber(kPrefLastUpdateCheckOverride), 1u);
    EXPECT_EQ(StoredPreferenceNumber(kPrefUpdateInterval), 14u);
    EXPECT_EQ(StoredPreferenceNumber(kPrefMinTimePerFrame), 0u);
    EXPECT_TRUE(IsPreferenceMissing(kPrefDebugUpdateUrl));
    EXPECT_EQ(StoredPreferenceNumber(kPrefLogMode), 3u);
    EXPECT_EQ(StoredPreferenceNumber(kPrefLogThreshold), 0xFFFFFFFFu);
    EXPECT_EQ(StoredPreferenceNumber(kPrefFileNameLineNo), 1u);
    EXPECT_EQ(StoredPreferenceNumber(kPrefErrorAction), 2u);
    EXPECT_EQ(StoredPreferenceNumber(kPrefLogLevel), 2u);
    EXPECT_EQ(StoredPreferenceNumber(kPrefTrackErrorTypes), 0u);

    // The second save runs over the results of the first: registering again must delete the stored
    // "1", and the address must come back.
    settings.registerOnInstall = true;
    settings.updateUrl = "http://new/";
    // 9 matches no item in the level list, so the 2 from the first save has to remain.
    settings.logLevel = 9;
    SaveDebugSettings(settings);
    EXPECT_TRUE(IsPreferenceMissing(kPrefNoRegister));
    EXPECT_TRUE(HasPreferenceText(kPrefDebugUpdateUrl, "http://new/"));
    // No item chosen leaves the stored level alone.
    EXPECT_EQ(StoredPreferenceNumber(kPrefLogLevel), 2u);
}

TEST_F(PageSettingsTest, DigitFieldsReadTheirLeadingDigits)
{
    // Reading stops at the first character that is not a digit, so "42abc" gives 42 and a leading
    // blank gives 0. 4294967295 is the last value that fits; one more clamps to it. Leading zeros
    // do not count towards the limit.
    const struct {
        const char* text;
        uint32_t value;
    } cases[] = {{"", 0}, {"0", 0}, {"42", 42}, {"42abc", 42}, {"abc", 0}, {"4294967295", 0xFFFFFFFFu},
                 {"4294967296", 0xFFFFFFFFu}, {"000000000000000000007", 7}, {" 5", 0}};
    for (const auto& test : cases)
        EXPECT_EQ(DecimalFieldValue(test.text), test.value) << test.text;
}

TEST_F(PageSettingsTest, AutomaticUpdateIsOffOnlyForZeroAndSavingOnDeletesTheValue)
{
    // Even empty or unexpected text leaves updating on; only "0" turns it off.
    for (const char* stored : {"1", "", "yes"}) {
        ASSERT_TRUE(PrefSetString(kPrefAutomaticallyUpdate, stored));
        EXPECT_TRUE(LoadPreferencesSettings().automaticallyUpdate) << stored;
    }
    // On is what a missing value means, so saving it deletes the preference, whereas off has to be
    // written as "0".
    SavePreferencesSettings({true, true});
    EXPECT_TRUE(IsPreferenceMissing(kPrefAutomaticallyUpdate));
    EXPECT_EQ(StoredPreferenceNumber(kPrefEnableScriptDebugger), 1u);
    SavePreferencesSettings({false, false});
    EXPECT_TRUE(HasPreferenceText(kPrefAutomaticallyUpdate, "0"));
    EXPECT_EQ(StoredPreferenceNumber(kPrefEnableScriptDebugger), 0u);
    const PreferencesSettings loaded = LoadPreferencesSettings();
    EXPECT_FALSE(loaded.automaticallyUpdate);
    EXPECT_FALSE(loaded.scriptDebugger);
}

TEST_F(PageSettingsTest, TheVersionLineShowsTheInstalledVersionOrUnknown)
{
    EXPECT_EQ(ClientVersionLine(), "Client Version: <Unknown>");
    // The %s in the version must appear as it stands, which fails if the version text is ever used
    // as a format string.
    ASSERT_TRUE(SetCurrentVersion("2.0.0.%s"));
    EXPECT_EQ(ClientVersionLine(), "Client Version: 2.0.0.%s");
}
}  // namespace
