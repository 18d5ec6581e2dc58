#pragma once
// What the Debug page edits, as the page shows it, read from and written
// to the preferences store. Numbers are shown in full (unsigned 32-bit) and
// read back from their leading digits.
#include <cstdint>
#include <string>
#include <string_view>

enum class ContextMenuChoice { None, User, Content, Debug };

// LogLevel items: Critical 1, Warning 2, Information 3.
inline constexpr uint32_t kLogLevelCount = 3;

struct DebugSettings {
    bool debugObject = false;
    bool registerOnInstall = true;
    bool updateIntervalOverride = false;
    std::string updateInterval;
    std::string minTimePerFrame;
    std::string updateUrl;
    bool logMessages = false;
    bool logExceptions = false;
    std::string logThreshold;
    bool fileNameLineNo = false;
    bool actionLog = false;
    bool actionMessageBox = false;
    bool actionDebugString = false;
    // 1 to 3; anything else selects no item (and is not saved).
    uint32_t logLevel = 1;
    uint32_t trackErrorTypes = 0;
    ContextMenuChoice contextMenu = ContextMenuChoice::None;
};

DebugSettings LoadDebugSettings();
// Writes every value in the order of the page's table, up to the first the
// store refuses: its "PATH: REASON" (empty when all were written).
std::string SaveDebugSettings(const DebugSettings& settings);

// The value of a digits field: its leading decimal digits, 0 for none,
// 0xFFFFFFFF when they exceed 32 bits.
uint32_t DecimalFieldValue(std::string_view text);
