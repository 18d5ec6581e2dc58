#pragma once
// The failure codes of the animation track file codec.
#include "Common/Code/HResult.h"

namespace QVAError {
constexpr HRESULT kNullArgument = MakeHResult(0x80044812u);
constexpr HRESULT kRead = MakeHResult(0x80044813u);
constexpr HRESULT kWrite = MakeHResult(0x80044814u);
constexpr HRESULT kTrackRecord = MakeHResult(0x80044815u);
constexpr HRESULT kKeyList = MakeHResult(0x80044816u);
constexpr HRESULT kBadRecord = MakeHResult(0x80044817u);
constexpr HRESULT kEncoder = MakeHResult(0x80044819u);
constexpr HRESULT kKeys = MakeHResult(0x8004481Au);
} // namespace QVAError
