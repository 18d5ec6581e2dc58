/*
 * Puts a log component in place that stores entries in memory instead of writing them out. The
 * constructor sets the factory before it creates the interface, and the destructor releases the
 * interface before it clears the factory. The sink locks its list, so entries can be read while
 * other threads log.
 */
#include "tests/support/ScopedCapturingLog.h"

#include "Common/Code/LogArgument.h"
#include "Common/Code/Utf8.h"

class ScopedCapturingLog::Sink : public QVLog2 {
public:
    HRESULT WriteText(int32_t level, const char16_t* text) override
    {
        std::lock_guard lock(lock_);
        // A null text is stored as an empty one.
        entries_.push_back({level, {}, Utf16ToUtf8Lossy(std::u16string_view(text ? text : u"")), true});
        return S_OK;
    }
    HRESULT WriteRecord(const QVLogRecord* record) override
    {
        // Formatted at once, before the lock is taken, so the entry keeps finished text and not
        // the record's arguments.
        const WideString text = FormatLogText(record->message, *record->arguments);
        std::lock_guard lock(lock_);
        entries_.push_back({record->level, Utf16ToUtf8Lossy(std::u16string_view(record->sourceFile)),
                            Utf16ToUtf8Lossy(text.View()), false, record->line, record->category});
        return S_OK;
    }
    std::vector<Entry> Entries()
    {
        std::lock_guard lock(lock_);
        return entries_;
    }

private:
    std::mutex lock_;
    std::vector<Entry> entries_;
};

ScopedCapturingLog::ScopedCapturingLog() : sink_(std::make_shared<Sink>())
{
    SetQVLog2Factory([sink = sink_] { return sink; });
    CreateQVLog2Interface();
}

ScopedCapturingLog::~ScopedCapturingLog()
{
    ReleaseQVLog2Interface();
    SetQVLog2Factory({});
}

std::vector<ScopedCapturingLog::Entry> ScopedCapturingLog::Entries() const { return sink_->Entries(); }
