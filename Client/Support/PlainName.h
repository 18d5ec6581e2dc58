#pragma once
// Names that come from the update server: a file name or a folder name is
// plain when it names one entry of one folder and nothing else.
#include <string>
#include <string_view>

// Not empty, at most 255 bytes, not "." or "..", no '/', '\', ':', no
// control character, and the same holds for what its percent escapes decode
// into (decoded again while they keep decoding).
bool IsPlainName(std::string_view name);

// Absolute, and every part a real name: no "", "." or ".." (one trailing
// '/' allowed).
bool IsPlainAbsolutePath(std::string_view path);

// The name as one escaped URL path segment: unreserved characters stay,
// every other byte becomes %XX.
std::string EscapeUrlSegment(std::string_view name);

// %XX escapes decoded once; a '%' without two hexadecimal digits stays.
std::string PercentDecoded(std::string_view text);
