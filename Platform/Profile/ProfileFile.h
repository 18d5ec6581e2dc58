#pragma once
// Reading and replacing a profile file. A file is replaced whole: the new
// text goes to a temporary file beside it, which is then renamed into
// place, so a reader sees the old file or the new one, never a part. Edits
// of files in one directory take turns (a lock on the directory), so two
// processes that change different keys both keep their change. Files are
// reached as Platform/SafeFiles says: a link or anything but a regular file
// in a profile's place is never read or written.
#include "Platform/Profile/ProfileDocument.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// A profile file larger than this is not read (and not rewritten).
inline constexpr size_t kMaxProfileFileBytes = 16u << 20;

// The file's bytes: empty for a missing file; none when it cannot be read,
// is no regular file or is larger than the limit.
std::optional<std::string> ReadProfileFile(const std::string& path);

// Reads the file (a missing one is empty), lets the edit change the
// document, and writes it back when the edit says it changed something.
// False when the file cannot be read or written.
bool EditProfileFile(const std::string& path, const std::function<bool(ProfileDocument&)>& edit);

// The same on the file's text as it stands (a missing file is empty); the
// edit answers whether it changed the text.
bool EditProfileFileText(const std::string& path, const std::function<bool(std::string&)>& edit);
