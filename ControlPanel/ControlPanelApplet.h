#pragma once
// The Control Panel's interface to an applet library: the one export
// CPlApplet, its messages and the records it fills. The host and the applet
// both build from this header.
#include <cstdint>

inline constexpr uint32_t CPL_INIT = 1;
inline constexpr uint32_t CPL_GETCOUNT = 2;
inline constexpr uint32_t CPL_INQUIRE = 3;
inline constexpr uint32_t CPL_SELECT = 4;
inline constexpr uint32_t CPL_DBLCLK = 5;
inline constexpr uint32_t CPL_STOP = 6;
inline constexpr uint32_t CPL_EXIT = 7;
inline constexpr uint32_t CPL_NEWINQUIRE = 8;
inline constexpr uint32_t CPL_STARTWPARMS = 9;

// Filled by CPL_INQUIRE (this applet leaves it alone).
struct CPLINFO {
    int32_t idIcon;
    int32_t idName;
    int32_t idInfo;
    intptr_t lData;
};

// Filled by CPL_NEWINQUIRE. The handle and the user data are pointer-sized.
struct NEWCPLINFO {
    uint32_t dwSize;
    uint32_t dwFlags;
    uint32_t dwHelpContext;
    intptr_t lData;
    void* hIcon;
    char szName[32];
    char szInfo[64];
    char szHelpFile[128];
};

// The window is the Control Panel's (null here); parameter 1 is the entry's
// index, parameter 2 a record or text as the message says.
using CPlAppletProc = int32_t (*)(void* window, uint32_t message, intptr_t parameter1, intptr_t parameter2);

inline constexpr const char* kCPlAppletExportName = "CPlApplet";

// Our applet's second export, for the stand-in Control Panel: why the sheet
// the last double-click opened could not be shown or its script not be
// carried out; null when it went as asked.
using AppletSheetFailureProc = const char* (*)();
inline constexpr const char* kAppletSheetFailureExportName = "TuvikAppletSheetFailure";
