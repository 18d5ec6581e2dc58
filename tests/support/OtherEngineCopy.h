#pragma once
// A store that names another engine library than this build's, as on a
// machine where another clone's build (or an install) registered its engine
// first: the page host and the engine copied into a folder of their own
// (linked where the file system allows), and the copied host's registration
// of the engine beside it in the store of a root.
#include <filesystem>
#include <string>

struct OtherEngineCopy {
    // The copy the store names.
    std::filesystem::path library;
    // Why the copy could not be made or registered; empty when it was.
    std::string failure;
};

// hostProgram and engineLibrary: this build's; root: the TUVIK_ROOT whose
// store is to name the copy.
OtherEngineCopy RegisterOtherEngineCopy(const std::filesystem::path& folder, const std::string& hostProgram,
                                        const std::string& engineLibrary, const std::filesystem::path& root);

// The line with which the page host says it loaded the library, the store
// having named it or the host having registered it now.
std::string EngineLibraryLine(const std::string& library, bool registeredNow);
