#pragma once
// What the control's registration holds in the machine store's class root
// (besides its type library's keys): its class and ProgIDs, its marks and
// categories, and the presentation file type. The control writes it; the
// page host, which shares this table without linking the control, checks
// that a store holds all of it.
#include "Platform/Com/ClassRegistration.h"

#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kControlMediaFileType = "Tuvik.MediaFile";

ClassRegistration ControlClassRegistration();
// "CLSID\{...}" of the control.
std::string ControlClassKey();
// Every value the registration writes besides the class server's own
// (ClassServerEntries), for the engine library at serverPath.
std::vector<ClassesRootEntry> ControlMarkEntries(const std::string& serverPath);

// The first value of the control's registration (for the server it names)
// that the store lacks, by its key and value name ("KEY" for a default
// value, "KEY [NAME]" for another); none when the store holds it all, or
// does not name a server at all.
std::optional<std::string> MissingControlRegistrationValue();
