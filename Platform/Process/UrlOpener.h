#pragma once
// Opening a web address in the user's browser: only http and https URLs
// with a host and without spaces or control characters, handed to the
// desktop's opener as its one argument (never through a shell).
#include <string>
#include <string_view>

// The address may be opened.
bool IsOpenableWebUrl(std::string_view url);

// The desktop's opener, xdg-open, from the system's program folders; empty
// when there is none.
std::string FindUrlOpener();

// Starts the opener with the address and lets it run on. False when the
// address is refused or the opener could not be started.
bool OpenWebUrl(std::string_view url, const std::string& opener = FindUrlOpener());
