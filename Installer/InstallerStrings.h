#pragma once
// The installer's string table: captions, status texts, report lines and
// the texts of its error codes (by their low 16 bits).
#include "Common/Code/NarrowString.h"
#include "Platform/Resources/StringTable.h"

#include <cstdint>
#include <initializer_list>

inline constexpr uint32_t kStringProductName = 100;
inline constexpr uint32_t kStringInstallationCaption = 101;
inline constexpr uint32_t kStringClientCaption = 102;
inline constexpr uint32_t kStringDriverWarning = 103;
inline constexpr uint32_t kStringCancelQuestion = 200;
inline constexpr uint32_t kStringCancelWhileWorking = 201;
inline constexpr uint32_t kStringSeeHelp = 202;
inline constexpr uint32_t kStringUninstallSucceeded = 203;
inline constexpr uint32_t kStringUninstallFailed = 204;
inline constexpr uint32_t kStringNotDeleted = 205;
inline constexpr uint32_t kStringDeletedAtRestart = 206;
inline constexpr uint32_t kStringDetailsShown = 207;
inline constexpr uint32_t kStringDetailsHidden = 208;
inline constexpr uint32_t kStringVersionFileName = 1000;
inline constexpr uint32_t kStringErrorHelpUrl = 1001;
inline constexpr uint32_t kStringHomePageUrl = 1002;
inline constexpr uint32_t kStringThanks = 2006;
inline constexpr uint32_t kStatusDownloading = 2000;
inline constexpr uint32_t kStatusDeleting = 2001;
inline constexpr uint32_t kStatusRegistering = 2002;
inline constexpr uint32_t kStatusAccessingVersion = 2003;
inline constexpr uint32_t kStatusCopying = 2005;
inline constexpr uint32_t kStatusInitializing = 2007;
inline constexpr uint32_t kStatusVerifying = 2008;
inline constexpr uint32_t kStatusCheckingInternet = 2009;
inline constexpr uint32_t kStatusComplete = 2010;
inline constexpr uint32_t kStatusCheckingLockedFiles = 2011;
inline constexpr uint32_t kStringPressNext = 3000;
inline constexpr uint32_t kStringInstallFailed = 3002;
inline constexpr uint32_t kStringInstallFailedWithText = 3003;
inline constexpr uint32_t kStringLockedFilesUsers = 3004;
inline constexpr uint32_t kStringLockedFilesList = 3007;
inline constexpr uint32_t kStringLockedFilesNoUsers = 3010;
inline constexpr uint32_t kStringReportRegistryValue = 4000;
inline constexpr uint32_t kStringReportRegistryKey = 4001;
inline constexpr uint32_t kStringReportFile = 4002;
inline constexpr uint32_t kStringReportDirectory = 4003;

const StringTable& InstallerStringTable();

// The text of the id; empty when the table has none.
NarrowString InstallerText(uint32_t id);

// The text with its first "%s" replaced by each argument in turn, taken as
// they stand: the arguments never become part of a format. Other '%'
// characters stay as written.
NarrowString FillPlaceholders(const NarrowString& text, std::initializer_list<const char*> arguments);

// The texts of the id and the two after it, joined (the dialogs' long texts
// are kept in three parts).
NarrowString JoinedInstallerTexts(uint32_t firstId);
