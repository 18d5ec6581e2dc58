#pragma once
// The save dialog: asks the user for the path of a file to write. Asked of
// the dialog responder first (DialogKind::SaveFile; its OK answer's text is
// the path); otherwise a GTK file chooser, shown modally on the calling
// thread, which must be the UI thread, and confirming before it replaces an
// existing file.
#include <string>

struct SaveFileRequest {
    std::string title;          // UTF-8
    std::string suggestedName;  // the file name offered first
    std::string filterName;     // "Text Files"; empty: no filter
    std::string filterPattern;  // "*.txt"
};

// True with the chosen UTF-8 path; false when cancelled, answered with an
// empty path, or when there is no display to ask on.
bool ShowSaveFileDialog(const SaveFileRequest& request, std::string& path);
