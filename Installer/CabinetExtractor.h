#pragma once
// Takes the components of the client out of a downloaded cabinet into the
// staging folder. Entries are staged under their upper-cased names, with the
// cabinet's date; a read-only entry is staged without write permission.
#include "Common/Code/HResult.h"
#include "Common/Code/NarrowString.h"

#include <set>
#include <string>

class CabinetExtractor {
public:
    // Extracts from the cabinet at cabinetPath into destinationDirectory
    // (which must exist; a trailing separator is optional) every entry, or
    // with a non-empty entryName only the entry of that name, compared
    // without case. S_OK when at least one file was staged; E_FAIL when the
    // cabinet cannot be read, is damaged or refused (an entry name that is
    // not a plain name, two names that differ only by case, an entry beyond
    // the size caps), or when nothing was staged. An entry whose staged file
    // cannot be made (a directory or a link in its place) is skipped. Staged
    // files are renamed into place only when the whole cabinet was read.
    HRESULT Extract(const NarrowString& cabinetPath, const NarrowString& destinationDirectory,
                    const NarrowString& entryName = NarrowString());

    // The paths of the files this extractor staged, in name order.
    const std::set<std::string>& GetExtractedFiles() const { return extractedFiles_; }
    // Why the last Extract failed, in words; empty after a success.
    const std::string& GetFailure() const { return failure_; }

private:
    HRESULT Fail(std::string why);

    std::set<std::string> extractedFiles_;
    std::string failure_;
};
