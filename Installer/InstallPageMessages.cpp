/*
 * Chooses and fills the texts that end an install, from the string table and the version file.
 * FinalDisplayText also changes stored state, so it is not a plain query.
 */
#include "Installer/InstallPageMessages.h"

#include "Installer/InstallerStrings.h"
#include "Client/Support/Preferences.h"

NarrowString ResultText(HRESULT result, const NarrowString& offeredVersion, const NarrowString& failureText)
{
    if (result >= 0)
        return FillPlaceholders(InstallerText(kStringThanks), {offeredVersion.GetText()});
    if (!failureText.IsEmpty())
        return FillPlaceholders(InstallerText(kStringInstallFailedWithText), {failureText.GetText()});
    return InstallerText(kStringInstallFailed);
}

NarrowString FinalDisplayText(const VersionFile& file, const NarrowString& currentText)
{
    NarrowString text = file.GetFinalText().IsEmpty() ? currentText : FinalMessage(file);
    for (const auto& [key, message] : file.GetTextMessages()) {
        NarrowString shown;
        // A value that can be read is enough to skip the message, whatever it holds.
        if (RegGetString(kShownMessagesKey, key.c_str(), shown, HKEY_CURRENT_USER))
            continue;
        // Recorded before the text reaches the screen, so a second call returns it without these
        // messages.
        RegSetString(kShownMessagesKey, key.c_str(), "1", HKEY_CURRENT_USER);
        // Messages carry their own line breaks.
        text += message;
    }
    return text;
}
