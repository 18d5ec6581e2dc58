#pragma once
// The control's error codes.
#include "Common/Code/HResult.h"

inline constexpr HRESULT kControlFailure = MakeHResult(0x80044E20u);
inline constexpr HRESULT kControlUserInterfaceFailure = MakeHResult(0x80044E21u);
inline constexpr HRESULT kControlWorkerFailure = MakeHResult(0x80044E22u);
inline constexpr HRESULT kControlHiddenWindowFailure = MakeHResult(0x80044E23u);
inline constexpr HRESULT kControlUnsupportedSystem = MakeHResult(0x80044E2Cu);
inline constexpr HRESULT kControlOpenGLMissing = MakeHResult(0x80044E3Au);
inline constexpr HRESULT kControlLoadFailure = MakeHResult(0x80044E37u);
// The page named a presentation the control may not reach from it.
inline constexpr HRESULT kControlUrlRefused = MakeHResult(0x80070005u);
