/*
 * Converts between UTF-8 bytes, UTF-16 and the engine's strings and keys. Values coming out of
 * scripts pass through StringChars, which swallows engine failures, while NewString and ToId leave
 * them pending for the caller.
 */
#include "Core/ScriptEngine/ScriptText.h"

#include "Common/Code/Utf8.h"

#include <mozilla/Range.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

std::u16string StringChars(JSContext* context, JS::HandleValue value)
{
    // The conversion can run a script's own toString, which may throw or collect, hence the root
    // and the cleared exception.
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

std::u16string Widened(std::string_view text)
{
    std::u16string wide;
    if (TryUtf8ToUtf16(text, wide))
        return wide;
    wide.resize(text.size());
    // The cast stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9 where char is signed.
    for (size_t i = 0; i < text.size(); ++i)
        wide[i] = static_cast<unsigned char>(text[i]);
    return wide;
}

}  // namespace

ScriptText::ScriptText(const char* text, size_t length)
    : text_(text ? Widened(std::string_view(text, length)) : std::u16string())
{
}

ScriptText::ScriptText(const char* text) : ScriptText(text, text ? std::strlen(text) : 0) {}

WideString ScriptText::ToWide(JSContext* context, JS::HandleValue value)
{
    return WideString(StringChars(context, value));
}

std::string ScriptText::ToNarrow(JSContext* context, JS::HandleValue value)
{
    return Utf16ToUtf8Lossy(StringChars(context, value));
}

WideString ScriptText::FromUtf8(const char* text)
{
    return ScriptText(text).Wide();
}

JSString* ScriptText::NewString(JSContext* context, const char* text)
{
    // Plain ASCII (a handler's command and parameter, mostly) is Latin-1 as
    // it stands: no widened copy on the way.
    const size_t length = text ? std::strlen(text) : 0;
    // The narrow copy takes each byte as one character, so a two-byte UTF-8 letter would come out
    // as two. Null text has length 0, passes this test and gives an empty string.
    if (std::all_of(text, text + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return JS_NewStringCopyN(context, text ? text : "", length);
    const ScriptText wide(text, length);
    return JS_NewUCStringCopyN(context, wide.Data(), wide.Length());
}

bool ScriptText::ToId(JSContext* context, const char* text, JS::MutableHandleId id)
{
    const ScriptText wide(text);
    // JS_StringToId turns index-like text such as "12" into an integer key, matching how scripts
    // address elements.
    JS::RootedString atom(context, JS_AtomizeUCStringN(context, wide.Data(), wide.Length()));
    return atom && JS_StringToId(context, atom, id);
}
