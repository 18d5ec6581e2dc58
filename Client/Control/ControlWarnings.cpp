/*
 * Shows the control's message boxes and remembers which warnings the user has turned off. Both
 * remembered warnings go through ShowRememberedWarning, which reads the preference before the box
 * and writes it afterwards. The driver probe stands apart, and its answer is passed to
 * ShowDriverWarningOnce.
 */
#include "Client/Control/ControlWarnings.h"

#include "Platform/Gui/WarningDialog.h"
#include "Client/Support/OpenGLInfo.h"
#include "Client/Support/PreferenceNames.h"
#include "Client/Support/Preferences.h"
#include "Client/Control/ControlStrings.h"

namespace {
constexpr const char* kLookExtensions = "GL_EXT_texture_env_combine GL_NV_texgen_reflection";

bool TurnedOff(const char* preference)
{
    uint32_t value = 0;
    // Read as signed: 0, values from 0x80000000 up and a preference that cannot be read all leave
    // the warning on.
    return PrefGetDword(preference, value) && static_cast<int32_t>(value) > 0;
}

// Owned by the active window: none of the control's.
bool ShowRememberedWarning(const char* preference, uint32_t textId)
{
    if (TurnedOff(preference))
        return false;
    if (ShowWarningDialog(0, ControlString(kStringWarningTitle), ControlString(textId)))
        PrefSetDword(preference, 1);
    return true;
}
} // namespace

bool DriverLacksLookFeatures()
{
    return !CheckOpenGLExtensions(kLookExtensions);
}

bool ShowDriverWarningOnce(bool driverLacksFeatures)
{
    return driverLacksFeatures && ShowRememberedWarning(kPrefOpenGLDriverWarning, kStringDriverWarning);
}

bool ShowDeprecatedPresentationWarningOnce()
{
    return ShowRememberedWarning(kPrefDeprecatedPresentationWarning, kStringDeprecatedPresentation);
}

void ShowControlFailure(GuiOwner owner, std::string_view text)
{
    ShowMessageBox(owner, text, ControlString(kStringWarningTitle), MB_OK | MB_ICONWARNING, "warning");
}
