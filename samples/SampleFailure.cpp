/*
 * Turns an engine exception into one line of text; the SampleFailure constructor puts the step
 * that was under way in front of it.
 */
#include "samples/SampleFailure.h"

#include "Common/Code/EngineErrorTexts.h"
#include "Common/Code/Utf8.h"

#include <cstdio>

SampleFailure::SampleFailure(const std::string& doing, const CQVExceptionClass& cause)
    : std::runtime_error("while " + doing + ": " + DescribeEngineFailure(cause))
{
}

std::string DescribeEngineFailure(const CQVExceptionClass& failure)
{
    char code[16];
    // Eight digits are padded with zeros, so the text takes 10 characters plus its terminator.
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(failure.GetCode()));
    std::string text = code;
    const std::string meaning = EngineErrorText(failure.GetCode());
    text += " " + (meaning.empty() ? std::string("(an error the engine has no text for)") : meaning);
    const char16_t* own = failure.GetMessage();
    // A null or empty message adds nothing, not even the colon.
    if (own && *own)
        text += ": " + Utf16ToUtf8Lossy(own);
    return text + " (" + Utf16ToUtf8Lossy(failure.GetFile().View()) + ":" + std::to_string(failure.GetLine()) + ")";
}
