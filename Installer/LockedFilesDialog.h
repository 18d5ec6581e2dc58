#pragma once
// The dialog shown while required files are in use: the files, the
// processes of this user that map them (the only candidates it offers),
// "Force Quit" for the chosen one after the user confirms, Retry and
// Cancel. Asks the installed dialog responder first (DialogKind::Page named
// "locked files": the applications as items, the top text as text, the
// file list as initial text; the answer's button, and for Force Quit the
// chosen application's title as text, the first when empty).
#include "Platform/Process/MappedFileUsers.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kLockedFilesRetry = 4;
inline constexpr int32_t kLockedFilesForceQuit = 1036;
inline constexpr int32_t kLockedFilesDetails = 1040;
inline constexpr const char* kLockedFilesPageName = "locked files";
inline constexpr const char* kNoApplicationLine = "Unable to find any application using these files";

// How long a process asked to end may take before it is killed.
inline constexpr std::chrono::milliseconds kForceQuitBound{60000};

// An application as the list names it: "name (id)".
std::string ApplicationTitle(const ProcessEntry& process);

class CLockedFilesDialog {
public:
    explicit CLockedFilesDialog(std::vector<std::string> lockedFiles,
                                std::chrono::milliseconds quitBound = kForceQuitBound);

    // Retry (4) or Cancel (2); Force Quit ends with Retry.
    int32_t DoModal();

    // The applications, by title in alphabetical order (found anew).
    void FindApplications();
    const std::vector<ProcessEntry>& GetApplications() const { return applications_; }
    std::string GetTopText() const;
    std::string GetMiddleText() const;
    // Each path followed by CR LF.
    std::string GetFileListText() const;

    // Asks the user to confirm, then ends the process; true when it was
    // confirmed and asked to end.
    bool ForceQuit(const ProcessEntry& process);

private:
    int32_t AskResponder();
    int32_t ShowOnScreen();

    std::vector<std::string> lockedFiles_;
    std::vector<ProcessEntry> applications_;
    std::chrono::milliseconds quitBound_;
};
