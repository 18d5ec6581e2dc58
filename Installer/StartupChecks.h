#pragma once
// The machine checks the wizard makes before it installs, each a function
// so that a test can give the machine's answers.
#include "Common/Code/HResult.h"

#include <functional>

// The control's codes for a failed check; their low 16 bits are the ids of
// the texts the start-up page shows.
inline constexpr HRESULT kErrorUnsupportedSystem = MakeHResult(0x80044E2Cu);
inline constexpr HRESULT kErrorOpenGLExtensions = MakeHResult(0x80044E2Du);
inline constexpr HRESULT kErrorInstallPermissions = MakeHResult(0x80044E32u);

// The extensions the engine cannot run without.
inline constexpr const char* kRequiredOpenGLExtensions = "GL_EXT_bgra GL_WIN_swap_hint GL_ARB_multitexture";
// The driver vendor whose renderer draws presentations wrongly.
inline constexpr const char* kOutdatedDriverVendor = "Microsoft Corporation";

struct StartupChecks {
    std::function<bool()> systemSupported;
    std::function<bool()> openGLExtensions;
    std::function<bool()> installPermissions;
    std::function<bool()> outdatedDriver;
};

StartupChecks MachineStartupChecks();

// What the wizard does after its checks.
enum class StartupCheckResult { Declined = 0, Failed = 1, GoOn = 2 };

// Runs the checks (a check that throws has failed) and, when all pass and
// the driver is outdated, asks the user whether to go on.
StartupCheckResult RunStartupChecks(const StartupChecks& checks);

// The code of the first check that fails (or throws); S_OK when all pass.
HRESULT FirstFailedCheck(const StartupChecks& checks);
