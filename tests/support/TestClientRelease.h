#pragma once
// A client release for the installer's tests: components (files with a
// version note, or real servers) packed into cabinets made at test time,
// listed in a version file that an update server for tests publishes with
// its signature.
#include "tests/support/SignedUpdateServer.h"
#include "tests/support/TempDirectory.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct TestComponent {
    std::string name;    // the installed file's name
    std::string cabinet; // the download file that carries it
    std::string bytes;
    std::string version; // FILEVERSION
    bool registerServer = false;
    bool required = false;
    std::string destination; // DESTDIR
    // False: listed in the version file but left out of its cabinet.
    bool packed = true;
    // False: the version file names no SHA256 for it.
    bool digest = true;
};

// A small ELF file whose version note carries the version; the marker
// makes files of one version differ.
std::string VersionedFileBytes(std::array<uint32_t, 4> version, std::string_view marker);

struct TestRelease {
    std::string installVersion;
    std::vector<TestComponent> components;
    // Lines added to the version file as they stand.
    std::string extraText;
};

// The version file of the release, with each cabinet's size and digest.
std::string VersionFileText(const TestRelease& release, const TempDirectory& workDirectory);

// Makes the cabinets, publishes them and the signed version file.
void PublishRelease(SignedUpdateServer& server, const TestRelease& release, const TempDirectory& workDirectory);
