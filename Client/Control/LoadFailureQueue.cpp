/*
 * Each failed load is logged at once and then kept with its page text in a first-in, first-out
 * list, from which Take removes one report at a time.
 */
#include "Client/Control/LoadFailureQueue.h"

#include "Common/Code/QVLog.h"
#include "Client/Control/ControlErrorTexts.h"
#include "Client/Control/ControlSource.h"

void LoadFailureQueue::Add(HRESULT code, std::u16string_view url, std::u16string_view cause)
{
    // The log call needs zero-terminated text, which a view does not promise.
    const std::u16string urlText(url);
    const std::u16string causeText(cause);
    QVLogMessage(1, kControlSource, 3737, QVLOG_CLIENT, u"\"LOGID_CONTROLLOADFAILED\"", urlText.c_str(), code,
                 causeText.c_str());
    // With 32 reports held, the oldest goes before the new one is added, so the size never passes
    // kKept.
    if (reports_.size() == kKept)
        reports_.pop_front();
    reports_.push_back(LoadFailureReport{code, MakeControlErrorTexts(code, u"").pageText, causeText, urlText});
}

std::optional<LoadFailureReport> LoadFailureQueue::Take()
{
    if (reports_.empty())
        return std::nullopt;
    LoadFailureReport report = std::move(reports_.front());
    reports_.pop_front();
    return report;
}
