#pragma once
// The values under the preferences key, and what a reader assumes for a
// number that is missing or of another type.
#include "Client/Support/Preferences.h"

#include <cstdint>

inline constexpr const char* kPrefInitialized = "Initialized";
inline constexpr const char* kPrefUpdateInterval = "UpdateInterval";
inline constexpr const char* kPrefLastUpdateCheck = "LastUpdateCheck";
inline constexpr const char* kPrefLastUpdateCheckOverride = "LastUpdateCheckOverride";
inline constexpr const char* kPrefDebugUpdateUrl = "DebugUpdateUrl";
inline constexpr const char* kPrefAutomaticallyUpdate = "AutomaticallyUpdate";
inline constexpr const char* kPrefForceInstall = "ForceInstall";
inline constexpr const char* kPrefForceNoInstall = "ForceNoInstall";
inline constexpr const char* kPrefEnableScriptDebugger = "EnableScriptDebugger";
inline constexpr const char* kPrefOpenGLDriverWarning = "OpenGLDriverWarning";
inline constexpr const char* kPrefDeprecatedPresentationWarning = "DeprecatedPresentationWarning";
inline constexpr const char* kPrefNoRegister = "NoRegister";
inline constexpr const char* kPrefInstallReturnCode = "InstallReturnCode";
inline constexpr const char* kPrefDebugMode = "DebugMode";
inline constexpr const char* kPrefMinTimePerFrame = "MinTimePerFrame";
inline constexpr const char* kPrefLogLevel = "LogLevel";
inline constexpr const char* kPrefLogMode = "LogMode";
inline constexpr const char* kPrefLogThreshold = "LogThreshold";
inline constexpr const char* kPrefFileNameLineNo = "FileNameLineNo";
inline constexpr const char* kPrefErrorAction = "ErrorAction";
inline constexpr const char* kPrefTrackErrorTypes = "TrackErrorTypes";
inline constexpr const char* kPrefContextMenu = "ContextMenu";
// Non-zero: presentations may show the video capture device ("cam").
inline constexpr const char* kPrefAllowVideoCapture = "AllowVideoCapture";

struct NumberPreference {
    const char* name;
    uint32_t defaultValue;
};

// Every number preference that has a default (InstallReturnCode and
// ContextMenu have none).
inline constexpr NumberPreference kNumberPreferences[] = {
    {kPrefInitialized, 0},
    {kPrefUpdateInterval, 7},
    {kPrefLastUpdateCheck, 0},
    {kPrefLastUpdateCheckOverride, 0},
    {kPrefEnableScriptDebugger, 0},
    {kPrefOpenGLDriverWarning, 0},
    {kPrefDeprecatedPresentationWarning, 0},
    {kPrefDebugMode, 0},
    {kPrefMinTimePerFrame, 33},
    {kPrefLogLevel, 1},
    {kPrefLogMode, 0},
    {kPrefLogThreshold, 50},
    {kPrefFileNameLineNo, 0},
    {kPrefErrorAction, 0},
    {kPrefTrackErrorTypes, 0xFFFFFFFFu},
    {kPrefAllowVideoCapture, 0},
};

// The stored number, or the preference's default when it is missing or not
// a REG_DWORD (0 for a name without a default).
uint32_t PrefGetDwordOrDefault(const char* valueName);
