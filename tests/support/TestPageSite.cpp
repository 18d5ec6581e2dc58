/*
 * Records what an embedded control tells its page as text that tests can compare. The site
 * collects lines under a lock, while the sink keeps events and flags calls from a thread other
 * than the one that created it.
 */
#include "tests/support/TestPageSite.h"

#include <new>

namespace {
std::string Text(BSTR text)
{
    return BStr(BStrView(text)).ToUtf8();
}

// Strings and 32-bit integers appear as their value, other types as their type number: a VT_BOOL
// argument becomes "vt11".
std::string ArgumentText(const VARIANT& value)
{
    if (value.vt == VT_BSTR)
        return Text(value.bstrVal);
    if (value.vt == VT_I4)
        return std::to_string(value.lVal);
    return "vt" + std::to_string(value.vt);
}
} // namespace

ComPtr<TestPageSite> TestPageSite::Create(std::u16string pageUrl)
{
    return ComPtr<TestPageSite>(new TestPageSite(std::move(pageUrl)));
}

void TestPageSite::Say(std::string line)
{
    std::lock_guard hold(lock_);
    lines_.push_back(std::move(line));
}

std::vector<std::string> TestPageSite::Lines() const
{
    std::lock_guard hold(lock_);
    // The copy is made while the lock is held, so the caller can read it while further lines
    // arrive.
    return lines_;
}

ComPtr<RecordingEventSink> RecordingEventSink::Create()
{
    return ComPtr<RecordingEventSink>(new RecordingEventSink());
}

HRESULT RecordingEventSink::Invoke(DISPID member, const Guid&, LCID, uint16_t flags, DISPPARAMS* params, VARIANT*,
                                   EXCEPINFO*, uint32_t*)
{
    // A call from another thread sets the flag but is still recorded below.
    if (std::this_thread::get_id() != uiThread_)
        firedElsewhere = true;
    if (flags != DISPATCH_METHOD || !params)
        return E_INVALIDARG;
    Event event{member, {}};
    // Arguments arrive last first.
    for (uint32_t i = params->cArgs; i > 0; --i)
        event.arguments.push_back(ArgumentText(params->rgvarg[i - 1]));
    events.push_back(std::move(event));
    return S_OK;
}
