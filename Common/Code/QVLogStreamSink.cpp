/*
 * Turns log records and plain texts into stamped UTF-8 lines on a stdio stream. Open picks
 * standard error or a file, the two write calls build the line, and both end in WriteLine, which
 * does the output under the lock.
 */
#include "Common/Code/QVLogStreamSink.h"

#include "Common/Code/AsciiChar.h"
#include "Common/Code/SystemErrorText.h"
#include "Common/Code/Utf8.h"

#include <cerrno>

#include <chrono>
#include <ctime>

namespace {

std::u16string_view FieldText(const char16_t (&field)[kQVLogTextLimit])
{
    // The scan is bounded by the array, so a field filled to its last unit with no zero still
    // gives a valid view.
    size_t length = 0;
    while (length < kQVLogTextLimit && field[length])
        ++length;
    return {field, length};
}

std::string TimeStamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis));
    return buffer;
}

} // namespace

std::shared_ptr<QVLogStreamSink> QVLogStreamSink::Open(const std::string& target, std::string* reason)
{
    // Standard error belongs to the process, so the sink is marked as not owning it and the
    // destructor leaves it open.
    if (SameAsciiLetters(target, "stderr"))
        return std::shared_ptr<QVLogStreamSink>(new QVLogStreamSink(stderr, false));
    FILE* file = std::fopen(target.c_str(), "ae");
    if (!file) {
        if (reason)
            *reason = SystemErrorText(errno);
        return nullptr;
    }
    return std::shared_ptr<QVLogStreamSink>(new QVLogStreamSink(file, true));
}

QVLogStreamSink::~QVLogStreamSink()
{
    if (owned_)
        std::fclose(stream_);
}

std::string QVLogStreamSink::FormatRecord(const QVLogRecord& record)
{
    const LogArgumentList noArguments;
    const WideString text = FormatLogText(FieldText(record.message), record.arguments ? *record.arguments : noArguments);
    std::string line;
    if (const char* category = QVLogCategoryName(record.category); *category)
        line += category;
    else {
        // A mask without a name of its own is printed in hex: PLAYER with CLIENT, 0x20 | 0x2,
        // gives "0x22".
        char mask[16];
        std::snprintf(mask, sizeof mask, "0x%X", record.category);
        line += mask;
    }
    // Only a full record names its place, as in "PLAYER a.cpp(12): ready"; other kinds give
    // "PLAYER: ready".
    if (record.recordKind == QVLogRecord::kFullRecord) {
        line += ' ';
        line += Utf16ToUtf8Lossy(FieldText(record.sourceFile));
        line += '(' + std::to_string(record.line) + ')';
    }
    line += ": ";
    line += Utf16ToUtf8Lossy(text.View());
    return line;
}

HRESULT QVLogStreamSink::WriteText(int32_t level, const char16_t* text)
{
    return WriteLine("TEXT " + std::to_string(level) + ": " + Utf16ToUtf8Lossy(text ? text : u""));
}

HRESULT QVLogStreamSink::WriteRecord(const QVLogRecord* record)
{
    return record ? WriteLine(FormatRecord(*record)) : E_POINTER;
}

HRESULT QVLogStreamSink::WriteLine(const std::string& line)
{
    const std::string stamped = TimeStamp() + ' ' + line + '\n';
    std::lock_guard lock(lock_);
    // One write under the lock keeps lines from different threads whole; the flush hands each line
    // on at once instead of leaving it in the stdio buffer.
    const bool written = std::fwrite(stamped.data(), 1, stamped.size(), stream_) == stamped.size();
    std::fflush(stream_);
    return written ? S_OK : E_FAIL;
}
