#include "Core/ScriptEngine/ScriptText.h"

#include "Common/Code/Utf8.h"

#include <mozilla/Range.h>

namespace {

std::u16string StringChars(JSContext* context, JS::HandleValue value)
{
    JS::RootedString string(context, JS::ToString(context, value));
    if (!string) {
        JS_ClearPendingException(context);
        return {};
    }
    std::u16string chars(JS_GetStringLength(string), u'\0');
    if (!JS_CopyStringChars(context, mozilla::Range<char16_t>(chars.data(), chars.size()), string)) {
        JS_ClearPendingException(context);
        return {};
    }
    return chars;
}

}  // namespace

ScriptText::ScriptText(const char* text, size_t length)
{
    text_.resize(text ? length : 0);
    for (size_t i = 0; i < text_.size(); ++i)
        text_[i] = static_cast<unsigned char>(text[i]);
}

WideString ScriptText::ToWide(JSContext* context, JS::HandleValue value)
{
    return WideString(StringChars(context, value));
}

std::string ScriptText::ToNarrow(JSContext* context, JS::HandleValue value)
{
    const std::u16string chars = StringChars(context, value);
    std::string narrow(chars.size(), '\0');
    for (size_t i = 0; i < chars.size(); ++i)
        narrow[i] = static_cast<char>(chars[i] & 0xFF);
    return narrow;
}

WideString ScriptText::FromUtf8(const char* text)
{
    if (!text)
        return WideString();
    std::u16string wide;
    if (TryUtf8ToUtf16(text, wide))
        return WideString(wide);
    return WideString(text);
}
