/*
 * Turns what the embedded control reports into console lines and remembers how its loads went. The
 * sink's Invoke checks an event, updates the load count and the failure flag, then builds one line
 * from the event's name and arguments and hands it to ConsoleLines. The site and the sink hold a
 * reference to the same ConsoleLines, so that object must outlive both.
 */
#include "Hosts/Browser/ConsolePageSite.h"

#include "Hosts/Browser/WholeLines.h"

#include "Client/Control/ITuvikClient2.h"

namespace {
std::string Text(BSTR text)
{
    return BStr(BStrView(text)).ToUtf8();
}

std::string ArgumentText(const VARIANT& value)
{
    if (value.vt == VT_BSTR)
        return Text(value.bstrVal);
    if (value.vt == VT_I4)
        return std::to_string(value.lVal);
    // Other types show only their number: a VT_BOOL argument prints as "(type 11)".
    return "(type " + std::to_string(value.vt) + ")";
}

std::string EventName(DISPID member)
{
    switch (member) {
    case kEventExternalCommand:
        return "externalCommand";
    case kEventProgress:
        return "onProgress";
    case kEventStateChange:
        return "onStateChange";
    default:
        return "event " + std::to_string(member);
    }
}
} // namespace

void ConsoleLines::Print(const std::string& line)
{
    WriteWholeLine(out_, line);
}

ComPtr<ConsolePageSite> ConsolePageSite::Create(ConsoleLines& lines, std::u16string pageUrl)
{
    return ComPtr<ConsolePageSite>(new ConsolePageSite(lines, std::move(pageUrl)));
}

ComPtr<ConsoleEventSink> ConsoleEventSink::Create(ConsoleLines& lines)
{
    return ComPtr<ConsoleEventSink>(new ConsoleEventSink(lines));
}

HRESULT ConsoleEventSink::Invoke(DISPID member, const Guid&, LCID, uint16_t flags, DISPPARAMS* params, VARIANT*,
                                 EXCEPINFO*, uint32_t*)
{
    if (flags != DISPATCH_METHOD || !params || (params->cArgs > 0 && !params->rgvarg))
        return E_INVALIDARG;
    constexpr int32_t kLoadComplete = 3;
    constexpr int32_t kLoadFailed = 4;
    // With two arguments stored last first, rgvarg[1] is the first one, the load state. A progress
    // event of another shape is printed but counts for nothing.
    if (member == kEventProgress && params->cArgs == 2 && params->rgvarg[1].vt == VT_I4) {
        loadsCompleted_ += params->rgvarg[1].lVal == kLoadComplete ? 1 : 0;
        // Once set, the failure stays, even when a later load completes.
        loadFailed_ = loadFailed_ || params->rgvarg[1].lVal == kLoadFailed;
    }
    std::string line = EventName(member) + ":";
    // Arguments arrive last first.
    for (uint32_t i = params->cArgs; i > 0; --i) {
        line += ' ';
        line += ArgumentText(params->rgvarg[i - 1]);
    }
    lines_.Print(line);
    return S_OK;
}
