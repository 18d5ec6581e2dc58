#pragma once
// The machine-wide version records: the installed client version
// (CurrentVersion) and the latest versions the update server has offered
// (LatestVersion: its default value the whole client's, one value per
// component file). No call raises; writes fail quietly where the machine
// store cannot be written, and the records then stay as they were.
#include "Client/Support/VersionNumber.h"

#include "Common/Code/NarrowString.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

inline constexpr const char* kCurrentVersionKey = "Software\\Tuvik\\Client\\2.0\\CurrentVersion";
inline constexpr const char* kLatestVersionKey = "Software\\Tuvik\\Client\\2.0\\LatestVersion";

bool GetCurrentVersion(NarrowString& version);
bool SetCurrentVersion(const char* version);

// latest: the default value (empty when missing); components: every other
// string value that fits 260 bytes, by name. 1 when at least one component
// was read, else 0.
int32_t ReadLatestVersions(NarrowString& latest, std::map<std::string, std::string>& components);

// A component file and the version the update server offers of it.
struct OfferedComponent {
    NarrowString name;
    VersionNumber version;
};

// Writes the offered client version as the default value, always; each
// component's value only grows (a component without a name is skipped: its
// value would be the default value). Returns 1.
int32_t StoreLatestVersions(const VersionNumber& installVersion, const std::vector<OfferedComponent>& components);

class VersionFile;
// The same for the client version and the components a version file offers.
int32_t StoreLatestVersions(const VersionFile& file);
