#pragma once
// Installs a log component that keeps each record's text and source for the
// life of the object.
#include "Common/Code/QVLog.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ScopedCapturingLog {
public:
    struct Entry {
        int32_t level;
        std::string source;
        std::string text;
        // A plain-text record (QVLogString): no source, line or category.
        bool plain = false;
        int32_t line = 0;
        uint32_t category = 0;
    };
    ScopedCapturingLog();
    ~ScopedCapturingLog();
    ScopedCapturingLog(const ScopedCapturingLog&) = delete;
    ScopedCapturingLog& operator=(const ScopedCapturingLog&) = delete;
    std::vector<Entry> Entries() const;

    class Sink;

private:
    std::shared_ptr<Sink> sink_;
};
