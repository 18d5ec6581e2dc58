#pragma once
// The form of a URL that goes out in a request.
#include <string>
#include <string_view>

// The URL as UTF-8 with every byte that may not stand in a URL as it is
// (controls, space, non-ASCII, and " < > \ ^ ` { | }) percent-escaped;
// escapes already there are kept. False for text that is no valid UTF-16.
bool TryEscapeUrlForRequest(std::u16string_view url, std::string& escaped);
