/*
 * Appends each call with its thread to the log shared with a recording player, under that log's
 * mutex.
 */
#include "tests/support/RecordingControlFace.h"

#include "Common/Code/Utf8.h"

#include <cstdio>

void RecordingControlFace::Record(std::string name) const
{
    std::lock_guard hold(log_->lock);
    log_->calls.push_back({std::move(name), std::this_thread::get_id()});
}

HRESULT RecordingControlFace::CreateUserInterface()
{
    Record("face.CreateUserInterface");
    return createResult_;
}

void RecordingControlFace::SetErrorTexts(HRESULT code, const std::u16string& text)
{
    char hex[16];
    // The cast gives %X the unsigned value it expects: a negative code such as 0x80004005 prints
    // as 80004005.
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(code));
    Record("face.SetErrorTexts " + std::string(hex) + " " + Utf16ToUtf8Lossy(text));
}

void RecordingControlFace::UpdateLayout(const Rect&, bool painting)
{
    Record(painting ? "face.UpdateLayout painting" : "face.UpdateLayout");
}
