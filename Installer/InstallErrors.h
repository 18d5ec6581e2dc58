/*
 * Gives each way an install can fail its own code. The top bit is set in all of them, so they are
 * failures to code that tests for a result of 0 or more. A new code also needs a text in the
 * string table under its low 16 bits.
 */
#pragma once
// The install engine's error codes. The low 16 bits of each are the id of
// its text in the installer's string table.
#include "Common/Code/HResult.h"

// For example, 0x80045209 & 0xFFFF is 0x5209, so this code's text has the string id 21001.
inline constexpr HRESULT kErrorClientDirectory = MakeHResult(0x80045209u);
inline constexpr HRESULT kErrorNoConnection = MakeHResult(0x8004520Au);
inline constexpr HRESULT kErrorVersionFileDownload = MakeHResult(0x8004520Bu);
inline constexpr HRESULT kErrorVersionFileParse = MakeHResult(0x8004520Cu);
inline constexpr HRESULT kErrorFileDownload = MakeHResult(0x8004520Du);
inline constexpr HRESULT kErrorExtract = MakeHResult(0x8004520Eu);
inline constexpr HRESULT kErrorCopy = MakeHResult(0x8004520Fu);
inline constexpr HRESULT kErrorRegister = MakeHResult(0x80045210u);
inline constexpr HRESULT kErrorUninstallEntry = MakeHResult(0x80045211u);
inline constexpr HRESULT kErrorInstallData = MakeHResult(0x80045212u);
inline constexpr HRESULT kErrorOlderVersion = MakeHResult(0x80045213u);
inline constexpr HRESULT kErrorFilesInUse = MakeHResult(0x80045214u);
inline constexpr HRESULT kErrorInvalidPermissions = MakeHResult(0x80045215u);
inline constexpr HRESULT kErrorInvalidInstallPoint = MakeHResult(0x80045216u);
inline constexpr HRESULT kErrorPrepare = MakeHResult(0x80045217u);
inline constexpr HRESULT kErrorDownload = MakeHResult(0x80045218u);
