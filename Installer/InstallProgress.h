#pragma once
// Where the install engine reports what it does: a status text of the
// installer's string table (with its one argument, when given, put in as it
// stands) and a progress bar. Downloads step the bar by the bytes received.
#include "Client/Support/InternetUtils.h"

#include <cstdint>

class IInstallProgress : public IDownloadProgress {
public:
    virtual ~IInstallProgress() = default;
    virtual void SetStatus(uint32_t stringId, const char* argument) = 0;
    virtual void SetProgressRange(int32_t maximum) = 0;
    virtual void SetProgressPos(int32_t position) = 0;
    void StepProgress(int32_t amount) override = 0;
};
