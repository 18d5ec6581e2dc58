/*
 * Gives separate steps of the QVB code distinct failure values, so a caller can tell from the
 * number which step refused; the values have gaps at 0x8004484B and 0x8004484F and cannot be found
 * by counting.
 */
#pragma once
// The failure codes of the behavior XML and QVB codecs.
#include "Common/Code/HResult.h"

namespace BVSError {
constexpr HRESULT kNullArgument = MakeHResult(0x80044844u);
constexpr HRESULT kRead = MakeHResult(0x80044845u);
constexpr HRESULT kWrite = MakeHResult(0x80044846u);
constexpr HRESULT kDecode = MakeHResult(0x80044847u);
constexpr HRESULT kWriteFailed = MakeHResult(0x80044848u);
constexpr HRESULT kCompress = MakeHResult(0x80044849u);
constexpr HRESULT kInflate = MakeHResult(0x8004484Au);
constexpr HRESULT kHeader = MakeHResult(0x8004484Cu);
constexpr HRESULT kBuild = MakeHResult(0x8004484Du);
constexpr HRESULT kIndent = MakeHResult(0x8004484Eu);
constexpr HRESULT kParse = MakeHResult(0x80044850u);
} // namespace BVSError
