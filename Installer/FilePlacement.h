#pragma once
// Puts new versions of installed files in place as one change that can be
// taken back. Each new file is first written whole beside its target; only
// when every one is written are they renamed over their targets. A rename
// never disturbs a process that has the old file open or mapped: the old
// file lives on under a hidden name beside the target until the change is
// finished, and taking the change back renames it into place again.
#include "Platform/SafeFiles/FileReplacement.h"

#include <memory>
#include <string>
#include <vector>

class FilePlacement {
public:
    FilePlacement() = default;
    // Takes back whatever was not finished.
    ~FilePlacement();
    FilePlacement(const FilePlacement&) = delete;
    FilePlacement& operator=(const FilePlacement&) = delete;

    // Copies the staged file into a new file beside the target (made
    // executable when it is a program or library); 0, or the system's error
    // number when that cannot be done (nothing is left behind then).
    int Stage(const std::string& source, const std::string& target);

    // Renames every staged file over its target. When one cannot be placed,
    // the ones placed are taken back, failedTarget names it and the answer
    // is false.
    bool Commit(std::string& failedTarget);

    // Puts back the files the placed ones replaced (a target that had none
    // is removed) and drops the staged ones that were not placed.
    void RollBack();

    // Keeps the change: the replaced files are removed for good.
    void Finish();

    // The change puts a file where there was none.
    bool BringsNewFile(const std::string& target) const;

private:
    struct Placement {
        std::string target;
        std::unique_ptr<FileReplacement> replacement;
        std::string previous; // the old file's hidden name while the change is open
        bool hadPrevious = false;
        bool placed = false;
    };

    static bool KeepPrevious(Placement& placement);

    std::vector<Placement> placements_;
};
