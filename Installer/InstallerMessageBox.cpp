/*
 * Delivers a message box request in one of two ways, as a desktop box or as a line of text; both
 * functions fit MessageBoxResponder, so a run can swap them.
 */
#include "Installer/InstallerMessageBox.h"

#include "Platform/Gui/MessageBox.h"

#include <cstdio>

namespace {

uint32_t IconStyle(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::Warning:
        return MB_ICONWARNING;
    case MessageBoxIcon::Error:
        return MB_ICONERROR;
    case MessageBoxIcon::Information:
        break;
    }
    return MB_ICONINFORMATION;
}

} // namespace

int32_t ShowInstallerMessageBox(const MessageBoxRequest& request)
{
    return ShowMessageBox(0, request.text.View(), request.caption.View(), MB_OK | IconStyle(request.icon));
}

int32_t WriteMessageBoxToStandardError(const MessageBoxRequest& request)
{
    // Written without a format, so a '%' in the text prints as it stands.
    std::fputs(request.caption.GetText(), stderr);
    std::fputs(": ", stderr);
    std::fputs(request.text.GetText(), stderr);
    std::fputc('\n', stderr);
    return kMessageBoxOk;
}
