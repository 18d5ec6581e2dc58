#pragma once
// The System page's rows: the operating system, memory, browser version,
// OpenGL driver, display mode and every OpenGL extension.
#include <cstdint>
#include <string>
#include <vector>

struct DisplayMode;
class OpenGLInfo;

struct InfoRow {
    std::string name;
    std::string value;
};

// What the rows are made of, gathered from the machine (or given by a test).
struct SystemFacts {
    std::string operatingSystem;
    uint64_t totalPhysicalBytes = 0;
    std::string browserVersion;
    std::string glVersion;
    std::string glVendor;
    std::string glRenderer;
    std::string glExtensions;  // space-separated
    bool hasDisplayMode = false;
    std::string driver;
    std::string driverVersion;  // empty when the driver has no file version
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t refreshRate = 0;
    int32_t depthBits = 0;
    int32_t indexBits = 0;
};

// Probes OpenGL and reads the display mode, memory and store.
SystemFacts GatherSystemFacts();
// The rows in the page's order, each only where it has something to show.
std::vector<InfoRow> SystemInfoRows(const SystemFacts& facts);

// "name: value", as a row is copied and exported.
std::string InfoRowText(const InfoRow& row);
