/*
 * Collects facts about the machine and turns them into name and value rows for display, copying
 * and export. The two halves meet only in SystemFacts: GatherSystemFacts does the probing and
 * leaves defaults where a probe finds nothing, and SystemInfoRows builds rows from the struct
 * alone, so it can be run on made-up facts. Row names come from the applet's string table by id.
 */
#include "ControlPanel/SystemInfoRows.h"

#include "ControlPanel/AppletStrings.h"
#include "Platform/System/OperatingSystem.h"
#include "Client/Support/FileVersionText.h"
#include "Client/Support/OpenGLInfo.h"
#include "Client/Support/Preferences.h"
#include "Client/Support/SystemChecks.h"

#include <string_view>

namespace {
constexpr const char* kBrowserKey = "Software\\Microsoft\\Internet Explorer";

void AddRow(std::vector<InfoRow>& rows, uint32_t nameId, std::string value)
{
    rows.push_back({AppletString(nameId), std::move(value)});
}

// An empty value means the fact was not found, and the row is left out.
void AddTextRow(std::vector<InfoRow>& rows, uint32_t nameId, const std::string& value)
{
    if (!value.empty())
        AddRow(rows, nameId, value);
}

// Figures are written whole, never cut to 32 bits.
template <typename Number>
void AddNumberRow(std::vector<InfoRow>& rows, uint32_t nameId, Number value)
{
    // Zero stands for unknown, so no row claims a width or depth of 0. A 64-bit count keeps its
    // digits: 8 GiB is written as 8589934592.
    if (value != 0)
        AddRow(rows, nameId, std::to_string(value));
}

void AddExtensionRows(std::vector<InfoRow>& rows, std::string_view extensions)
{
    size_t start = 0;
    while (start < extensions.size()) {
        // Without a further space the end is the text's size. Doubled spaces make no empty row: in
        // "A  B" the second search starts and ends at 2 and is skipped, and B is found at 3.
        const size_t end = std::min(extensions.find(' ', start), extensions.size());
        if (end > start)
            AddRow(rows, kStringOpenGLExtension, std::string(extensions.substr(start, end - start)));
        start = end + 1;
    }
}
}  // namespace

SystemFacts GatherSystemFacts()
{
    SystemFacts facts;
    // Zeroed, so the name reads as empty if the call writes nothing.
    char name[260] = {};
    GetWindowsVersionName(sizeof name, name);
    facts.operatingSystem = name;
    MemoryStatus memory;
    if (ReadMemoryStatus(memory))
        facts.totalPhysicalBytes = memory.totalPhysicalBytes;
    NarrowString browser;
    if (RegGetString(kBrowserKey, "Version", browser, HKEY_LOCAL_MACHINE))
        facts.browserVersion = browser.View();
    OpenGLInfo info;
    info.Query();
    // The texts go into facts before Clear, because the rows are built after info is gone.
    facts.glVersion = info.GetVersion();
    facts.glVendor = info.GetVendor();
    facts.glRenderer = info.GetRenderer();
    facts.glExtensions = info.GetExtensions();
    info.Clear();
    DisplayMode mode;
    facts.hasDisplayMode = GetDisplayMode(mode);
    // Without a display mode the driver and screen fields keep their defaults, and hasDisplayMode
    // tells SystemInfoRows to drop the whole group.
    if (facts.hasDisplayMode) {
        facts.driver = mode.deviceName;
        NarrowString version;
        if (GetFileVersionText(mode.deviceName.c_str(), version))
            facts.driverVersion = version.View();
        facts.screenWidth = mode.width;
        facts.screenHeight = mode.height;
        facts.refreshRate = mode.refreshRate;
    }
    // The depths are asked for only when OpenGL reported a version; otherwise they stay 0 and get
    // no row.
    if (!facts.glVersion.empty()) {
        facts.depthBits = OpenGLInfo::GetDepthBits();
        facts.indexBits = OpenGLInfo::GetIndexBits();
    }
    return facts;
}

std::vector<InfoRow> SystemInfoRows(const SystemFacts& facts)
{
    std::vector<InfoRow> rows;
    // The operating system and browser rows are added even when their values are empty, unlike the
    // text rows below.
    AddRow(rows, kStringOperatingSystem, facts.operatingSystem);
    AddNumberRow(rows, kStringTotalPhysicalRam, facts.totalPhysicalBytes);
    AddRow(rows, kStringBrowserVersion, facts.browserVersion);
    AddTextRow(rows, kStringOpenGLVersion, facts.glVersion);
    AddTextRow(rows, kStringOpenGLVendor, facts.glVendor);
    AddTextRow(rows, kStringOpenGLRenderer, facts.glRenderer);
    if (facts.hasDisplayMode) {
        AddRow(rows, kStringDriver, facts.driver);
        AddTextRow(rows, kStringDriverVersion, facts.driverVersion);
        AddNumberRow(rows, kStringScreenWidth, facts.screenWidth);
        AddNumberRow(rows, kStringScreenHeight, facts.screenHeight);
        AddNumberRow(rows, kStringRefreshRate, facts.refreshRate);
    }
    AddNumberRow(rows, kStringBitDepth, facts.depthBits);
    AddNumberRow(rows, kStringColorDepth, facts.indexBits);
    AddExtensionRows(rows, facts.glExtensions);
    return rows;
}

std::string InfoRowText(const InfoRow& row)
{
    return row.name + ": " + row.value;
}
