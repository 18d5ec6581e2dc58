#pragma once
// The control's keys in the machine store's class root: its class and
// ProgIDs, the control's marks and categories, its type library, and the
// presentation file type.
#include "Common/Code/HResult.h"

#include <string>

// serverPath: the engine library's absolute path.
HRESULT RegisterControl(const std::string& serverPath);
HRESULT UnregisterControl();
