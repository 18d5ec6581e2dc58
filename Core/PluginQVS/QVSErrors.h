#pragma once
// The failure codes of the sound file codec.
#include "Common/Code/HResult.h"

namespace QVSError {
constexpr HRESULT kNullArgument = MakeHResult(0x8004490Cu);
constexpr HRESULT kRead = MakeHResult(0x8004490Du);
constexpr HRESULT kDroppedShort = MakeHResult(0x8004490Fu);
constexpr HRESULT kCompressedPcm = MakeHResult(0x80044910u);
constexpr HRESULT kHeader = MakeHResult(0x80044912u);
constexpr HRESULT kWrite = MakeHResult(0x80044913u);
constexpr HRESULT kRecord = MakeHResult(0x80044914u);
} // namespace QVSError
