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

private:
    void* handle_ = nullptr;
    CPlAppletProc entry_ = nullptr;
};

// libQxprefs.so beside the running program.
std::string DefaultAppletPath();
