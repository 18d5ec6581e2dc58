#pragma once
// Percent-decoding of URL text: each %XX escape stands for one byte of the
// text's UTF-8 form.
#include <string>
#include <string_view>

// False when the text, or the bytes the escapes stand for, are no valid
// UTF-8 / UTF-16; `badEscape`, when given, then names the escape that
// starts the first byte sequence that is no character ("%FF"), or is left
// empty when the text itself is no valid UTF-16. A '%' that starts no
// escape stays as it is.
bool TryPercentDecode(std::u16string_view text, std::u16string& decoded, std::string* badEscape = nullptr);
