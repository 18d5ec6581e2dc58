/*
 * Answers the Control Panel's messages for a library with a single entry. CPlApplet passes each
 * message to Answer, which first settles those that concern the whole applet and then those that
 * name an entry. The two opening messages run the sheet before they answer and leave its outcome
 * in one static string, which TuvikAppletSheetFailure reads afterwards.
 */
#include "ControlPanel/AppletEntry.h"

#include "ControlPanel/AppletSheet.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {
constexpr int32_t kAnswerDone = 0;
constexpr int32_t kAnswerOther = 1;

// Why the last sheet could not be shown or its script not be carried out.
std::string& LastSheetFailure()
{
    static std::string failure;
    return failure;
}

void CopyText(char* target, size_t size, const char* text)
{
    // Cuts a text that is too long and still ends it with a zero: a 32-byte szName takes at most
    // 31 characters.
    std::snprintf(target, size, "%s", text);
}

int32_t FillNewInquire(intptr_t record)
{
    auto* info = reinterpret_cast<NEWCPLINFO*>(record);
    if (!info)
        return kAnswerOther;
    // Fields not set below, such as hIcon and szHelpFile, become zero instead of keeping what the
    // host's memory held.
    std::memset(info, 0, sizeof *info);
    info->dwSize = sizeof *info;
    CopyText(info->szName, sizeof info->szName, kAppletName);
    CopyText(info->szInfo, sizeof info->szInfo, kAppletInfo);
    return kAnswerDone;
}

int32_t Answer(uint32_t message, intptr_t entry, intptr_t parameter2)
{
    switch (message) {
    case CPL_INIT:
        return 1;
    case CPL_GETCOUNT:
        return 1;
    case CPL_SELECT:
    case CPL_STOP:
    case CPL_EXIT:
        return kAnswerDone;
    default:
        break;
    }
    // The rest concern an entry, and there is only entry 0.
    if (entry != 0)
        return kAnswerOther;
    switch (message) {
    case CPL_INQUIRE:
        return kAnswerDone;
    case CPL_NEWINQUIRE:
        return FillNewInquire(parameter2);
    case CPL_DBLCLK:
        LastSheetFailure() = OpenPrefsSheetFromApplet();
        return kAnswerDone;
    case CPL_STARTWPARMS:
        // The answer is 1 even when the sheet failed; only the stored text tells.
        LastSheetFailure() = OpenPrefsSheetFromApplet();
        return 1;
    default:
        return kAnswerOther;
    }
}
}  // namespace

extern "C" const char* TuvikAppletSheetFailure()
{
    // The pointer leads into the static string, so it holds only until the next opening message
    // assigns it.
    return LastSheetFailure().empty() ? nullptr : LastSheetFailure().c_str();
}

extern "C" int32_t CPlApplet(void*, uint32_t message, intptr_t parameter1, intptr_t parameter2)
{
    // Nothing may be thrown into the Control Panel.
    try {
        return Answer(message, parameter1, parameter2);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "CPlApplet: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "CPlApplet: unexpected failure\n");
    }
    return kAnswerOther;
}
