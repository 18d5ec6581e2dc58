#pragma once
// The result codes of registration and of loading a server, beyond the
// generic ones of Common/Code/HResult.h.
#include "Common/Code/HResult.h"

#include <cstdint>

// A system error code in the result form: failure bit, facility 7.
constexpr HRESULT HResultFromSystemError(uint32_t error)
{
    return error == 0 ? S_OK : MakeHResult((error & 0xFFFFu) | 0x80070000u);
}

constexpr uint32_t kErrorModuleNotFound = 126;
constexpr uint32_t kErrorBadModuleFormat = 193;

constexpr HRESULT E_ACCESSDENIED = MakeHResult(0x80070005u);
constexpr HRESULT SELFREG_E_CLASS = MakeHResult(0x80040201u);
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHResult(0x80040154u);
