#pragma once
// The control's user texts, by their ids.
#include "Platform/Resources/StringTable.h"

inline constexpr uint32_t kStringUpdateOffer = 300;
inline constexpr uint32_t kStringUpdateOfferTitle = 301;
inline constexpr uint32_t kStringUpdaterLaunchFailed = 302;
inline constexpr uint32_t kStringUpdaterLaunchFailedTitle = 303;
inline constexpr uint32_t kStringScriptConfirmTitle = 400;
inline constexpr uint32_t kStringScriptAlertTitle = 401;
inline constexpr uint32_t kStringScriptErrorFormat = 402;
inline constexpr uint32_t kStringScriptErrorTitle = 403;

const StringTable& ControlStringTable();
// The text of the id; empty when the table has none.
const char* ControlString(uint32_t id);
