#pragma once
// The installer's log, "Install.log" in the client directory: plain text
// that grows across runs, one write per event. Nothing is kept open between
// writes, so a crash keeps every line written before it; a line that cannot
// be written is lost without a word. Formats are the caller's literal texts:
// names, paths and version-file texts only ever arrive as arguments.
#include "Common/Code/PathString.h"

#include <string>

class CInstallLog {
public:
    // GetClientDirectory("Install.log"); the file is made when missing and
    // recorded for uninstall.
    CInstallLog();
    // The log at another path (made when missing, not recorded).
    explicit CInstallLog(PathString path);

    const PathString& GetPath() const { return path_; }

    // Appends the formatted text. A text of 1024 bytes or more is replaced
    // by the format itself, cut to 1023 bytes. False when the line was lost.
    bool Write(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    bool Append(const char* text, size_t length) const;

    PathString path_;
};

// The local time as ctime writes it ("Tue Dec 15 00:35:11 2026"), without
// its line feed and in English whatever the locale.
std::string CurrentTimeText();
