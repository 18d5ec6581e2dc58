/*
 * Maps values of the preferences store to the fields of DebugSettings and back. Loading turns
 * stored numbers into decimal text, splits two bit masks into separate flags and folds the context
 * menu number into a choice. Saving reverses this through one PreferenceWrites, so a refused write
 * keeps the later ones from being tried and its reason becomes the result. The mapping is not one
 * to one everywhere, so a load followed by a save can change what is stored.
 */
#include "ControlPanel/DebugSettings.h"

#include "ControlPanel/PreferenceWrites.h"
#include "Client/Support/PreferenceNames.h"

#include <limits>

namespace {
constexpr uint32_t kLogModeMessages = 1;
constexpr uint32_t kLogModeExceptions = 2;
constexpr uint32_t kActionLogBit = 1;
constexpr uint32_t kActionMessageBoxBit = 2;
constexpr uint32_t kActionDebugStringBit = 4;
constexpr uint32_t kContextMenuUser = 1;
constexpr uint32_t kContextMenuDebug = 3;

uint32_t StoredNumber(const char* name)
{
    uint32_t value = 0;
    PrefGetDword(name, value);
    return value;
}

std::string NumberText(const char* name)
{
    return std::to_string(PrefGetDwordOrDefault(name));
}

ContextMenuChoice LoadContextMenu()
{
    uint32_t value = 0;
    // None stands for a value that could not be read, which is kept apart from a stored 0.
    if (!PrefGetDword(kPrefContextMenu, value))
        return ContextMenuChoice::None;
    // 2 and 3 both load as Debug, and every other number, 0 included, as User. Content is never
    // produced here.
    return value == 2 || value == 3 ? ContextMenuChoice::Debug : ContextMenuChoice::User;
}

uint32_t Bit(bool set, uint32_t bit)
{
    return set ? bit : 0;
}
}  // namespace

uint32_t DecimalFieldValue(std::string_view text)
{
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // Testing after each digit keeps the 64-bit value from wrapping, as it is at most
        // 0xFFFFFFFF before the next digit is added. "4294967296" is capped at its last digit,
        // "12a5" gives 12 and an empty text gives 0.
        if (value > std::numeric_limits<uint32_t>::max())
            return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(value);
}

DebugSettings LoadDebugSettings()
{
    DebugSettings settings;
    settings.debugObject = StoredNumber(kPrefDebugMode) > 0;
    NarrowString noRegister;
    // Registration is off only when the value exists and is exactly "1"; a missing value or any
    // other text leaves it on.
    settings.registerOnInstall = !(PrefGetString(kPrefNoRegister, noRegister) && noRegister.View() == "1");
    settings.updateIntervalOverride = StoredNumber(kPrefLastUpdateCheckOverride) != 0;
    settings.updateInterval = NumberText(kPrefUpdateInterval);
    settings.minTimePerFrame = NumberText(kPrefMinTimePerFrame);
    NarrowString url;
    if (PrefGetString(kPrefDebugUpdateUrl, url))
        settings.updateUrl = url.View();
    const uint32_t logMode = StoredNumber(kPrefLogMode);
    settings.logMessages = (logMode & kLogModeMessages) != 0;
    settings.logExceptions = (logMode & kLogModeExceptions) != 0;
    settings.logThreshold = NumberText(kPrefLogThreshold);
    settings.fileNameLineNo = StoredNumber(kPrefFileNameLineNo) != 0;
    const uint32_t action = StoredNumber(kPrefErrorAction);
    settings.actionLog = (action & kActionLogBit) != 0;
    settings.actionMessageBox = (action & kActionMessageBoxBit) != 0;
    settings.actionDebugString = (action & kActionDebugStringBit) != 0;
    settings.logLevel = PrefGetDwordOrDefault(kPrefLogLevel);
    settings.trackErrorTypes = PrefGetDwordOrDefault(kPrefTrackErrorTypes);
    settings.contextMenu = LoadContextMenu();
    return settings;
}

std::string SaveDebugSettings(const DebugSettings& settings)
{
    PreferenceWrites writes;
    writes.SetDword(kPrefDebugMode, settings.debugObject ? 1 : 0);
    // The switched-on state is stored as the absence of the value, matching the load above.
    if (settings.registerOnInstall)
        writes.Delete(kPrefNoRegister);
    else
        writes.SetString(kPrefNoRegister, "1");
    writes.SetDword(kPrefLastUpdateCheckOverride, settings.updateIntervalOverride ? 1 : 0);
    writes.SetDword(kPrefUpdateInterval, DecimalFieldValue(settings.updateInterval));
    writes.SetDword(kPrefMinTimePerFrame, DecimalFieldValue(settings.minTimePerFrame));
    if (settings.updateUrl.empty())
        writes.Delete(kPrefDebugUpdateUrl);
    else
        writes.SetString(kPrefDebugUpdateUrl, settings.updateUrl.c_str());
    // The mask is rebuilt from the two flags alone, so other bits do not survive a save: a stored
    // 7 loads as both flags and is written as 3.
    writes.SetDword(kPrefLogMode, Bit(settings.logMessages, kLogModeMessages) | Bit(settings.logExceptions, kLogModeExceptions));
    writes.SetDword(kPrefLogThreshold, DecimalFieldValue(settings.logThreshold));
    writes.SetDword(kPrefFileNameLineNo, settings.fileNameLineNo ? 1 : 0);
    writes.SetDword(kPrefErrorAction, Bit(settings.actionLog, kActionLogBit) | Bit(settings.actionMessageBox, kActionMessageBoxBit) |
                                       Bit(settings.actionDebugString, kActionDebugStringBit));
    // A level outside 1 to 3 is skipped, which leaves the stored one as it was.
    if (settings.logLevel >= 1 && settings.logLevel <= kLogLevelCount)
        writes.SetDword(kPrefLogLevel, settings.logLevel);
    writes.SetDword(kPrefTrackErrorTypes, settings.trackErrorTypes);
    // All choices but Debug are written as 1, so None loads as User after a save, and a stored 2
    // becomes 3.
    writes.SetDword(kPrefContextMenu, settings.contextMenu == ContextMenuChoice::Debug ? kContextMenuDebug : kContextMenuUser);
    return writes.Failure();
}
