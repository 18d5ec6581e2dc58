#pragma once
// What the file reader tells its caller of one load: how far it has come
// and how it ended.
#include "Common/Code/HResult.h"

#include <cstdint>

class LoadProgressSink {
public:
    virtual ~LoadProgressSink() = default;
    // The loader reports kind 2: records read of the file's total.
    virtual void OnProgress(int32_t kind, uint32_t count, uint32_t total) = 0;
    virtual void OnStarted(HRESULT result) = 0;
    // Parsing and conversion both succeeded.
    virtual void OnReady(HRESULT result) = 0;
    // The end of every load, with its failure code or 0.
    virtual void OnComplete(HRESULT result) = 0;
    // Just before OnComplete of a load that failed: why, for the person
    // who loaded it ("not a presentation: ...", "cut short: ..."); may be
    // empty.
    virtual void OnFailureCause(const char16_t*) {}
};
