/*
 * Prints caption, colon, text and a newline; the icon is left out.
 */
#include "_Win32/Installer/InstallerMessageBox.h"

#include <cstdio>

int32_t WriteMessageBoxToStandardError(const MessageBoxRequest& request)
{
    std::fputs(request.caption.GetText(), stderr);
    std::fputs(": ", stderr);
    std::fputs(request.text.GetText(), stderr);
    std::fputc('\n', stderr);
    return kMessageBoxOk;
}
