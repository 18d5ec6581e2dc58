#pragma once
// The texts the install page ends with: the thanks (or the version file's
// final text), the failure texts, and the version file's text messages,
// each shown once per user. Every text is taken as text: placeholders are
// filled, never used as formats, and nothing is read as markup.
#include "Client/Support/VersionFile.h"

#include "Common/Code/HResult.h"
#include "Common/Code/NarrowString.h"

// Where the messages shown to this user are recorded (HKEY_CURRENT_USER).
inline constexpr const char* kShownMessagesKey = "Software\\Tuvik\\Client\\2.0\\Preferences\\Messages";

// The page's text for the result: the thanks with the offered version when
// it is not negative, else the failure with its text (or without one).
NarrowString ResultText(HRESULT result, const NarrowString& offeredVersion, const NarrowString& failureText);

// The version file's final text when it has one, else the current text,
// followed by every text message this user has not been shown yet, which
// are recorded as shown.
NarrowString FinalDisplayText(const VersionFile& file, const NarrowString& currentText);
