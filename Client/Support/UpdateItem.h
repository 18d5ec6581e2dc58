#pragma once
// One entry of an install plan: a component, a download file or a staging
// file or folder, with the steps still to be done for it and the result of
// each step done. Made only by UpdateList.
#include "Client/Support/InternetUtils.h"
#include "Client/Support/OrderedTextMap.h"
#include "Client/Support/VersionNumber.h"

#include "Common/Code/NarrowString.h"

#include <cstdint>
#include <map>
#include <optional>

enum UpdateItemFlags : uint32_t {
    Download = 0x1,
    Copy = 0x2,
    Register = 0x4,
    Delete = 0x8,
    Extract = 0x10,
    Required = 0x20,
    UpToDate = 0x10000,
    FileItem = 0x20000,
    CopyOnReboot = 0x80000,
    DirectoryItem = 0x40000,
};

class UpdateItem {
public:
    const NarrowString& GetName() const { return name_; }
    const NarrowString& GetDestinationDirectory() const { return destination_; }
    const NarrowString& GetStagingPath() const { return stagingPath_; }
    const NarrowString& GetTargetPath() const { return targetPath_; }
    const NarrowString& GetSourceFile() const { return sourceFile_; }
    int32_t GetSize() const { return size_; }
    const std::optional<Sha256Digest>& GetSha256() const { return sha256_; }
    const VersionNumber& GetInstalledVersion() const { return installedVersion_; }
    const VersionNumber& GetOfferedVersion() const { return offeredVersion_; }

    uint32_t GetFlags() const { return flags_; }
    bool HasFlags(uint32_t mask) const { return (flags_ & mask) == mask; }
    void SetFlags(uint32_t bits) { flags_ |= bits; }
    void ToggleFlags(uint32_t bits) { flags_ ^= bits; }

    void SetResult(uint32_t step, int32_t result) { results_[step] = result; }
    // -1 when the step has no result.
    int32_t GetResult(uint32_t step) const;

private:
    friend class UpdateList;
    UpdateItem(const NarrowString& name, const NarrowString& destination);

    NarrowString name_;
    NarrowString destination_;
    NarrowString stagingPath_;
    NarrowString targetPath_;
    NarrowString sourceFile_;
    int32_t size_ = 0;
    std::optional<Sha256Digest> sha256_;
    VersionNumber installedVersion_;
    VersionNumber offeredVersion_;
    uint32_t flags_ = FileItem;
    std::map<uint32_t, int32_t> results_;
};
