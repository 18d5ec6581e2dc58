#pragma once
// A four-part version {major, minor, release, build}, each part unsigned
// 32-bit, ordered part by part. "0.0.0.0" stands for no version at all.
#include "Common/Code/NarrowString.h"

#include <array>
#include <compare>
#include <cstdint>

class VersionNumber {
public:
    VersionNumber() = default;
    VersionNumber(uint32_t major, uint32_t minor, uint32_t release, uint32_t build)
        : parts_{major, minor, release, build}
    {
    }

    // Reads "a.b.c.d" and always succeeds: see VersionNumber.cpp for what
    // each piece may be. Missing or empty pieces read as 0; pieces after
    // the fourth are ignored.
    bool Parse(const char* text);
    // "a.b.c.d", each part in unsigned decimal.
    NarrowString ToString() const;
    // The version of the file (UTF-8 path); false, parts unchanged, when
    // the file has none.
    bool FromFile(const char* path);

    uint32_t GetMajor() const { return parts_[0]; }
    uint32_t GetMinor() const { return parts_[1]; }
    uint32_t GetRelease() const { return parts_[2]; }
    uint32_t GetBuild() const { return parts_[3]; }

    friend bool operator==(const VersionNumber&, const VersionNumber&) = default;
    friend std::strong_ordering operator<=>(const VersionNumber& a, const VersionNumber& b)
    {
        return a.parts_ <=> b.parts_;
    }

private:
    std::array<uint32_t, 4> parts_{};
};
