#pragma once
// Conversions between the engine's UTF-16 text and the UTF-8 that file names,
// URLs and log lines use when they cross to the operating system.
#include <string>
#include <string_view>

// Strict: false (and `out` unspecified) on an unpaired surrogate.
bool TryUtf16ToUtf8(std::u16string_view text, std::string& out);
// Strict: false on malformed, overlong or surrogate-coded UTF-8.
bool TryUtf8ToUtf16(std::string_view text, std::u16string& out);
// Lossy: every unconvertible unit becomes U+FFFD. For diagnostics only.
std::string Utf16ToUtf8Lossy(std::u16string_view text);
// Lossy the other way (a library's or the system's reason, for a log line):
// text that is not UTF-8 keeps its ASCII, every other byte U+FFFD.
std::u16string Utf8ToUtf16Lossy(std::string_view text);
