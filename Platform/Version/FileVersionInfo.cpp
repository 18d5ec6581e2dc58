/*
 * Presents a file's version note as a block that callers query by path. The size call and the fill
 * call each read the note from the file afresh; the fill call lays it out as one fixed structure,
 * marked with a magic number. Queries then work on that block alone and return pointers into it,
 * so the results last only as long as the caller's buffer.
 */
#include "Platform/Version/FileVersionInfo.h"

#include "Platform/Version/ElfVersionNote.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

constexpr uint32_t kBlockMagic = 0x4B4C4256;  // "VBLK"

struct VersionBlock {
    uint32_t magic;
    FixedFileInfo fixed;
    uint16_t translation[2];
    bool selfRegister;
    char selfRegisterValue[1];
};

constexpr const char* kSelfRegisterName = "OLESelfRegister";

bool SameName(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0;
}

}  // namespace

// The block is a fixed structure, so every file that has a note gives the same size.
uint32_t GetFileVersionInfoSize(const char* path)
{
    FileVersionNote note;
    return ReadFileVersionNote(path, note) ? sizeof(VersionBlock) : 0;
}

bool GetFileVersionInfo(const char* path, uint32_t size, void* block)
{
    FileVersionNote note;
    if (!block || size < sizeof(VersionBlock) || !ReadFileVersionNote(path, note))
        return false;
    // Built apart and copied whole at the end, so a failing call leaves the caller's buffer as it
    // was.
    VersionBlock filled{};
    filled.magic = kBlockMagic;
    filled.fixed = {kFixedFileInfoSignature, note.parts[0], note.parts[1], note.parts[2], note.parts[3]};
    filled.translation[0] = kVersionLanguage;
    filled.translation[1] = kVersionCodePage;
    filled.selfRegister = note.selfRegister;
    filled.selfRegisterValue[0] = '\0';
    std::memcpy(block, &filled, sizeof filled);
    return true;
}

bool VerQueryValue(const void* block, const char* subBlock, const void** value, uint32_t* length)
{
    if (!block || !subBlock || !value || !length)
        return false;
    const auto* versionBlock = static_cast<const VersionBlock*>(block);
    // The magic number tells a filled block from other contents; the buffer must be large enough
    // for a whole VersionBlock before this is called.
    if (versionBlock->magic != kBlockMagic)
        return false;
    if (SameName(subBlock, "\\")) {
        *value = &versionBlock->fixed;
        *length = sizeof versionBlock->fixed;
        return true;
    }
    if (SameName(subBlock, "\\VarFileInfo\\Translation")) {
        *value = versionBlock->translation;
        *length = sizeof versionBlock->translation;
        return true;
    }
    // The path is built from the block's own translation:
    // \StringFileInfo\040904B0\OLESelfRegister. The text is empty, so its length of 1 counts just
    // the terminating zero.
    if (versionBlock->selfRegister &&
        SameName(subBlock, StringFileInfoPath(versionBlock->translation[0], versionBlock->translation[1],
                                              kSelfRegisterName)
                               .c_str())) {
        *value = versionBlock->selfRegisterValue;
        *length = 1;
        return true;
    }
    return false;
}

std::string StringFileInfoPath(uint16_t language, uint16_t codePage, const char* name)
{
    // Two words of four hexadecimal digits each, and the terminating zero.
    char translation[9];
    std::snprintf(translation, sizeof translation, "%04X%04X", static_cast<unsigned>(language),
                  static_cast<unsigned>(codePage));
    return std::string("\\StringFileInfo\\") + translation + "\\" + (name ? name : "");
}
