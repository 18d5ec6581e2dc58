#pragma once
// The loads of one control that failed, oldest first, until its host takes
// them. Bounded: a page that loads in a loop keeps only the latest.
#include "Common/Code/HResult.h"

#include <deque>
#include <optional>
#include <string>

struct LoadFailureReport {
    // The code the page was told: the progress report's, the load call's
    // answer or the fatal error's.
    HRESULT code = 0;
    // The error page's text for that code.
    std::u16string text;
    // Why, when known: "no such file or directory", "not a presentation: ...".
    std::u16string cause;
    std::u16string url;
};

class LoadFailureQueue {
public:
    static constexpr size_t kKept = 32;

    // Logs the failure and keeps it, with the error page's text for its code.
    void Add(HRESULT code, std::u16string_view url, std::u16string_view cause);
    std::optional<LoadFailureReport> Take();

private:
    std::deque<LoadFailureReport> reports_;
};
