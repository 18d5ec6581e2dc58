/*
 * Checks how DecideStartType chooses between launching the updater, checking for updates and
 * starting without a check. A fake keeps preferences, versions and the user's answer in memory and
 * records what was looked up and asked. A table runs the decision over combinations of these; the
 * later tests pin the question's text, the component names that are looked up and an offer without
 * a version text. The fake keeps its state between two decisions, which is how asking only once is
 * checked.
 */
#include "Client/Control/StartTypeDecision.h"

#include "Client/Support/PreferenceNames.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Preferences, versions and the user's answer, in memory.
class FakeSources : public IStartTypeSources {
public:
    bool GetPreference(const char* name, std::string& value) override
    {
        // A missing preference gives an empty text and false, so it can be told from one that is
        // stored empty.
        const auto found = preferences.find(name);
        value = found == preferences.end() ? "" : found->second;
        return found != preferences.end();
    }
    void SetPreference(const char* name, const char* value) override { preferences[name] = value; }
    bool HasInstallPermissions() override { return permissions; }
    int32_t ReadLatestVersions(std::string& value, std::map<std::string, std::string>& offered) override
    {
        ++reads;
        value = latest;
        offered = components;
        // Answers 1 when components are offered and 0 when there are none; the latest version's
        // text is handed over either way.
        return components.empty() ? 0 : 1;
    }
    VersionNumber InstalledVersion(const std::string& component) override
    {
        // A component that is not installed keeps the version as constructed. The name is recorded
        // in either case, so a test can see which names got this far.
        VersionNumber version;
        const auto found = installed.find(component);
        if (found != installed.end())
            version.Parse(found->second.c_str());
        asked.push_back(component);
        return version;
    }
    bool AskYesNo(const std::string& text, const std::string& title) override
    {
        questions.push_back(title + ": " + text);
        return yes;
    }

    std::map<std::string, std::string> preferences;
    bool permissions = true;
    std::string latest = "2.0.9.0";
    std::map<std::string, std::string> components;
    std::map<std::string, std::string> installed;
    bool yes = false;
    int reads = 0;
    std::vector<std::string> asked;
    std::vector<std::string> questions;
};

TEST(StartTypeDecision, PreferencesPermissionsAndOffersDecide)
{
    using Preferences = std::map<std::string, std::string>;
    using Versions = std::map<std::string, std::string>;
    struct Case {
        const char* name;
        Preferences preferences;
        bool permissions;
        Versions offered;
        Versions installed;
        bool yes;
        StartType type;
        size_t questions;
    };
    const Versions newer = {{"Qxengine.so", "2.0.9.0"}};
    const Versions same = {{"Qxengine.so", "2.0.9.0"}};
    const Case cases[] = {
        {"no install wins", {{kPrefForceNoInstall, "1"}, {kPrefForceInstall, "1"}}, true, newer, {}, true,
         StartType::CheckForUpdates, 0},
        {"forced install", {{kPrefForceInstall, "1"}, {kPrefAutomaticallyUpdate, "0"}}, true, {}, {}, false,
         StartType::LaunchUpdater, 0},
        {"only \"1\" forces", {{kPrefForceInstall, "yes"}, {kPrefForceNoInstall, "2"}}, true, {}, {}, false,
         StartType::CheckForUpdates, 0},
        {"no automatic update", {{kPrefAutomaticallyUpdate, "0"}}, true, newer, {}, true,
         StartType::WithoutUpdateCheck, 0},
        {"without the right to install nothing is offered", {}, false, newer, {}, true, StartType::CheckForUpdates, 0},
        {"nothing newer", {}, true, same, same, true, StartType::CheckForUpdates, 0},
        {"an older offer is not newer", {}, true, {{"Qxengine.so", "2.0.1.0"}}, {{"Qxengine.so", "2.0.2.0"}}, true,
         StartType::CheckForUpdates, 0},
        {"a newer component, Yes", {}, true, newer, {{"Qxengine.so", "2.0.8.9"}}, true, StartType::LaunchUpdater, 1},
        {"a missing component, No", {}, true, newer, {}, false, StartType::CheckForUpdates, 1},
        {"already asked about this version", {{"2.0.9.0", "1"}}, true, newer, {}, true, StartType::CheckForUpdates,
         0},
        {"asked about another version", {{"2.0.8.0", "1"}}, true, newer, {}, true, StartType::LaunchUpdater, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSources sources;
        sources.preferences = c.preferences;
        sources.permissions = c.permissions;
        sources.components = c.offered;
        sources.installed = c.installed;
        sources.yes = c.yes;
        EXPECT_EQ(DecideStartType(sources), c.type);
        EXPECT_EQ(sources.questions.size(), c.questions);
        if (c.questions == 1) {
            // Asked once: the version is marked before the question.
            EXPECT_EQ(sources.preferences["2.0.9.0"], "1");
            // The mark is stored under the version's own text. The second decision finds it there,
            // asks nothing and gives the update check, even where the first answer was Yes.
            EXPECT_EQ(DecideStartType(sources), StartType::CheckForUpdates);
            EXPECT_EQ(sources.questions.size(), 1u);
        }
    }
}

TEST(StartTypeDecision, TheOfferNamesTheVersionInTheTextTheUserReads)
{
    FakeSources sources;
    sources.components = {{"Qxengine.so", "2.0.9.0"}};
    // The fake answers No here; only the wording of the question matters.
    DecideStartType(sources);
    ASSERT_EQ(sources.questions.size(), 1u);
    EXPECT_EQ(sources.questions[0], "Install Latest Version: Tuvik Client version 2.0.9.0 is now availiable. \n"
                                    "To install this updated version you must exit \nInternet Explorer. \n\n"
                                    "Would you like to install this version? ");
}

TEST(StartTypeDecision, ComponentNamesThatAreNoPlainFileNamesAreNotLookedUp)
{
    FakeSources sources;
    sources.components = {{"../../etc/passwd", "9.0.0.0"}, {"sub/Qxengine.so", "9.0.0.0"}, {"Qxprefs.so", "2.0.0.0"}};
    sources.installed = {{"Qxprefs.so", "2.0.0.0"}};
    EXPECT_EQ(DecideStartType(sources), StartType::CheckForUpdates);
    EXPECT_EQ(sources.asked, (std::vector<std::string>{"Qxprefs.so"}));
    EXPECT_TRUE(sources.questions.empty());
}

TEST(StartTypeDecision, AnOfferWithoutAVersionTextIsNotAsked)
{
    FakeSources sources;
    sources.latest = "";
    sources.components = {{"Qxengine.so", "2.0.9.0"}};
    EXPECT_EQ(DecideStartType(sources), StartType::CheckForUpdates);
    EXPECT_TRUE(sources.questions.empty());
    // The version's text is the key of the mark, so without one no mark may be left behind.
    EXPECT_EQ(sources.preferences.count(""), 0u);
}

} // namespace
