#pragma once
// Text between the engine and scripts. Script sources and the texts handed
// to scripts are narrow: one byte per character, each byte the character of
// the same value.
#include "Common/Code/WideString.h"
#include "Core/ScriptEngine/SpiderMonkey.h"

#include <cstddef>
#include <string>

class ScriptText {
public:
    // The narrow text widened, ready for the compiler.
    ScriptText(const char* text, size_t length);
    const char16_t* Data() const noexcept { return text_.data(); }
    size_t Length() const noexcept { return text_.size(); }

    // The value's string form. Wide keeps every character; narrow keeps the
    // low byte of each. A value the engine cannot convert gives the empty text.
    static WideString ToWide(JSContext* context, JS::HandleValue value);
    static std::string ToNarrow(JSContext* context, JS::HandleValue value);
    // A UTF-8 text from the engine (messages).
    static WideString FromUtf8(const char* text);

private:
    std::u16string text_;
};
