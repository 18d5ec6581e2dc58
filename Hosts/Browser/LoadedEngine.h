#pragma once
// Which engine library the page host's control came from, said in one line:
// the store may name the library of another build or an installed one.
#include <optional>
#include <string>

enum class EngineChoice {
    // The registry store named the library.
    NamedByStore,
    // The host registered it now, as the store did not know a loadable one.
    RegisteredNow,
};

// The full path of the loaded library that holds the object's code (its
// virtual table); empty when the loader cannot tell.
std::string LibraryOfObject(const void* object);

// "tuvik-host: engine library PATH (named by the registry store)" or
// "(registered now)".
std::string EngineLibraryLine(const std::string& path, EngineChoice choice);

// The warning that the store named an engine library other than the host's
// own (the one built or installed beside it), with the two ways to play its
// own; none when they are one file, or when either is not known.
std::optional<std::string> OtherEngineWarning(const std::string& loaded, const std::string& own);
