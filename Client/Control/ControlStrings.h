#pragma once
// The control's user texts, by their ids.
#include "Platform/Resources/StringTable.h"

#include <string>

inline constexpr uint32_t kStringErrorHelpUrl = 103;
inline constexpr uint32_t kStringDeprecatedPresentation = 142;
inline constexpr uint32_t kStringWarningTitle = 143;
inline constexpr uint32_t kStringDriverWarning = 145;
inline constexpr uint32_t kStringAboutItem = 146;
inline constexpr uint32_t kStringErrorLinkLine = 305;
inline constexpr uint32_t kStringHomePage = 309;
inline constexpr uint32_t kStringUpdateOffer = 300;
inline constexpr uint32_t kStringUpdateOfferTitle = 301;
inline constexpr uint32_t kStringUpdaterLaunchFailed = 302;
inline constexpr uint32_t kStringUpdaterLaunchFailedTitle = 303;
inline constexpr uint32_t kStringScriptConfirmTitle = 400;
inline constexpr uint32_t kStringScriptAlertTitle = 401;
inline constexpr uint32_t kStringScriptErrorFormat = 402;
inline constexpr uint32_t kStringScriptErrorTitle = 403;
inline constexpr uint32_t kStringGeneralError = 20000;

const StringTable& ControlStringTable();
// The text of the id; empty when the table has none.
const char* ControlString(uint32_t id);
// The text of the id as UTF-16; empty when the table has none.
std::u16string ControlWideString(uint32_t id);
