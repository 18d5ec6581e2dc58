/*
 * Makes a uniquely named directory on construction and deletes it with its contents on
 * destruction. The other methods build paths inside it or move whole files in and out as raw
 * bytes.
 */
#include "tests/support/TempDirectory.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

TempDirectory::TempDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tuvik-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in this buffer, so pattern holds the real path
    // afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDirectory::~TempDirectory()
{
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDirectory::FilePath(std::string_view name) const
{
    // Going through u8string makes the path read the name as UTF-8.
    return path_ / std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::filesystem::path TempDirectory::WriteFile(std::string_view name, std::string_view bytes) const
{
    const auto path = FilePath(name);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Catches a failed open as well, since the stream stays failed through the write.
    if (!out)
        throw std::runtime_error("writing a test file failed");
    return path;
}

std::string TempDirectory::ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

WideString TempDirectory::FileUrl(std::string_view name) const
{
    return WideString(("file://" + FilePath(name).string()).c_str());
}
