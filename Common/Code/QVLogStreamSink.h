#pragma once
// The in-process log component: writes one UTF-8 line per record to standard
// error or to a file opened for appending.
#include "Common/Code/QVLog.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

class QVLogStreamSink : public QVLog2 {
public:
    // "stderr" (in any case) or a file path; null when the file cannot be
    // opened, with the system's reason in `reason` when asked for.
    static std::shared_ptr<QVLogStreamSink> Open(const std::string& target, std::string* reason = nullptr);
    ~QVLogStreamSink() override;

    HRESULT WriteText(int32_t level, const char16_t* text) override;
    HRESULT WriteRecord(const QVLogRecord* record) override;

    // The line a record becomes, without its time stamp and newline.
    static std::string FormatRecord(const QVLogRecord& record);

private:
    QVLogStreamSink(FILE* stream, bool owned) : stream_(stream), owned_(owned) {}
    HRESULT WriteLine(const std::string& line);

    std::mutex lock_;
    FILE* stream_;
    bool owned_;
};
