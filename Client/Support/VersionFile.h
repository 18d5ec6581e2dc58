#pragma once
// The version file the update server publishes ("version.txt", a profile
// file): the client version it offers, the components that make it up with
// their download files and sizes, and texts for the user. Names that become
// paths or URLs are checked: a component's name and its download file must
// be plain names (see PlainName.h), and its destination directory empty
// (the client directory), a plain name (a folder in the client directory,
// but not the installer's staging folder "Install") or the system
// directory, optionally followed by a plain name. Every component carries
// the SHA-256 of its download file ("SHA256", 64 hexadecimal digits), the
// same for every component of one download file, so the file's signature
// binds every byte installed; keys the reader does not know are ignored.
#include "Client/Support/InternetUtils.h"
#include "Client/Support/OrderedTextMap.h"
#include "Client/Support/VersionNumber.h"

#include "Common/Code/HResult.h"
#include "Common/Code/NarrowString.h"

#include <cstdint>
#include <optional>

struct FileRecord {
    VersionNumber version;
    NarrowString downloadFile;
    // Where the component goes, ending with '/'; empty for the client
    // directory.
    NarrowString destinationDirectory;
    bool registerServer = false;
    bool required = false;
    Sha256Digest sha256{};
};

using TextMap = OrderedTextMap<NarrowString>;

class VersionFile {
public:
    VersionFile() = default;
    virtual ~VersionFile() = default;

    // S_OK, or E_FAIL when the file is not a version file this reader
    // accepts; the object then holds what was read before and must not be
    // used to install.
    HRESULT Load(const char* path);

    // The section's keys and values in file order (the first of equal keys
    // wins); E_FAIL when it is missing or has no keys.
    HRESULT ReadSection(const char* section, TextMap& values) const;

    // Replaces the first %NAME% pair (SYSTEM: the system directory; any
    // other name: nothing), then every backslash-n with CR LF.
    static void ExpandValue(NarrowString& text);

    const NarrowString& GetPath() const { return path_; }
    const VersionNumber& GetInstallVersion() const { return installVersion_; }
    // "FINAL" as written (expanded); see FinalMessage for the text shown.
    const NarrowString& GetFinalText() const { return finalText_; }
    const OrderedTextMap<int32_t>& GetDownloadSizes() const { return downloadSizes_; }
    const OrderedTextMap<FileRecord>& GetComponents() const { return components_; }
    const TextMap& GetTextMessages() const { return textMessages_; }
    const TextMap& GetFileMessages() const { return fileMessages_; }

private:
    HRESULT Parse();
    bool ReadComponent(const NarrowString& name, const NarrowString& section);
    bool ReadDownloadSizes();

    NarrowString path_;
    NarrowString finalText_;
    VersionNumber installVersion_;
    OrderedTextMap<int32_t> downloadSizes_;
    OrderedTextMap<FileRecord> components_;
    TextMap textMessages_;
    TextMap fileMessages_;
};

// The final text to show after an install: its first "%s" replaced by the
// offered version's text, every other character as it stands (the text is
// never used as a format).
NarrowString FinalMessage(const VersionFile& file);
