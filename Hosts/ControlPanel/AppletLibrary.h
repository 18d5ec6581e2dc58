#pragma once
// An applet library loaded by its absolute path, and its CPlApplet export.
#include "ControlPanel/ControlPanelApplet.h"

#include <string>

class AppletLibrary {
public:
    AppletLibrary() = default;
    ~AppletLibrary();
    AppletLibrary(const AppletLibrary&) = delete;
    AppletLibrary& operator=(const AppletLibrary&) = delete;

    // False, with the loader's reason in error, when it cannot be loaded.
    bool Load(const std::string& path, std::string& error);
    // Null when the library has no CPlApplet.
    CPlAppletProc GetEntry() const { return entry_; }
    // Why its last sheet failed; null when it went as asked or the applet
    // does not say.
    const char* SheetFailure() const { return sheetFailure_ ? sheetFailure_() : nullptr; }

private:
    void* handle_ = nullptr;
    CPlAppletProc entry_ = nullptr;
    AppletSheetFailureProc sheetFailure_ = nullptr;
};

// libQxprefs.so beside the running program.
std::string DefaultAppletPath();
