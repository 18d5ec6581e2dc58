#pragma once
// The source name and error codes the player raises and reports with.
#include "Common/Code/HResult.h"

#include <cstdint>

namespace PlayerErrors {
inline constexpr const char16_t* kSource = u"Core\\Player\\Player";
inline constexpr HRESULT kPlayerFailure = MakeHResult(0x800438A4);
inline constexpr HRESULT kNoControllerMade = MakeHResult(0x800438C5);
inline constexpr HRESULT kStartRefused = MakeHResult(0x800438B4);
inline constexpr HRESULT kNoController = MakeHResult(0x800438B9);
inline constexpr HRESULT kNoControllerToStep = MakeHResult(0x800438BA);
inline constexpr HRESULT kLoadFailed = MakeHResult(0x800438BB);
inline constexpr HRESULT kNothingActivated = MakeHResult(0x800438BC);
inline constexpr HRESULT kNoPresentationMade = MakeHResult(0x800438CC);
inline constexpr HRESULT kNoStream = MakeHResult(0x800457E6);
inline constexpr int32_t kUnknownFailureMessage = 14500;
// Control-thread failures with codes in this range reach the host.
inline constexpr uint32_t kReportedFirst = 0x80042710u;
inline constexpr uint32_t kReportedLast = 0x80042903u;
} // namespace PlayerErrors
