/*
 * Makes a uniquely named folder that lives as long as its object.
 */
#include "bench/ScratchDirectory.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

ScratchDirectory::ScratchDirectory()
{
    // mkdtemp replaces the X's in place, so the string must be writable and afterwards holds the
    // real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "tuvik-host-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("no scratch directory");
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory()
{
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDirectory::Write(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    const std::filesystem::path file = path_ / name;
    // The unnamed stream closes when this statement ends, before the path is returned.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file.string();
}
