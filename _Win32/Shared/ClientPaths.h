#pragma once
// The client's folders: the maker directory under the machine's program
// files directory, and the client directory in it. Paths use '/' and end
// with one.
#include "Common/Code/PathString.h"

// The program files directory (the machine store's "ProgramFilesDir", or
// the programs directory under the system's root when the store has none)
// joined with "Tuvik/".
PathString GetMakerDirectory();

// Without a name, the maker directory joined with "Tuvik Client 2/"; with a
// name, that directory joined with the name's last part (any directory part
// of the name is dropped).
PathString GetClientDirectory(const char* fileName = nullptr);
