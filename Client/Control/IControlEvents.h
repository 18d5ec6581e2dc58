#pragma once
// The page's events, fired on the UI thread.
#include <cstdint>
#include <string>

class IControlEvents {
public:
    virtual ~IControlEvents() = default;
    virtual void onExternalCommand(const std::u16string& command, const std::u16string& parameter) = 0;
    // The load state (2 in progress, 3 complete, 4 failed) and the percent.
    virtual void onProgress(int32_t loadFlags, int32_t percent) = 0;
};
