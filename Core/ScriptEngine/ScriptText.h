#pragma once
// Text between the engine and scripts. The engine's narrow texts (script
// sources, file names, handler names and their arguments, results and
// messages) are UTF-8; scripts see them as UTF-16, every character intact.
#include "Common/Code/WideString.h"
#include "Core/ScriptEngine/SpiderMonkey.h"

#include <cstddef>
#include <string>

class ScriptText {
public:
    // The narrow text widened, ready for the compiler.
    ScriptText(const char* text, size_t length);
    explicit ScriptText(const char* text);
    const char16_t* Data() const noexcept { return text_.data(); }
    size_t Length() const noexcept { return text_.size(); }
    WideString Wide() const { return WideString(std::u16string_view(text_)); }

    // The value's string form, wide or as UTF-8. A value the engine cannot
    // convert gives the empty text.
    static WideString ToWide(JSContext* context, JS::HandleValue value);
    static std::string ToNarrow(JSContext* context, JS::HandleValue value);
    // A narrow text from the engine or from SpiderMonkey (messages, file
    // names); a text that is no UTF-8 is taken byte by byte.
    static WideString FromUtf8(const char* text);
    // A script string, or a property key, of a narrow text; null (false)
    // with an exception pending when the engine refuses it.
    static JSString* NewString(JSContext* context, const char* text);
    static bool ToId(JSContext* context, const char* text, JS::MutableHandleId id);

private:
    std::u16string text_;
};
