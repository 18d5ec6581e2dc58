/*
 * Maps numeric ids to the applet's fixed texts through a constant table. AppletString is the way
 * in for the pages, and it turns a missing id into an empty string, so callers can hand the result
 * on without a null check.
 */
#include "ControlPanel/AppletStrings.h"

namespace {
// The entries are not in ascending id order: 1005 to 1007 stand before 1001. The client version
// text holds one %s, so code that formats it must supply exactly one string.
constexpr StringTableEntry kEntries[] = {
    {kStringSheetTitle, "Tuvik Client Control Panel"},
    {kStringUpdaterFailed, "Failed to launch the updater!"},
    {kStringErrorTitle, "Error"},
    {kStringClientVersionFormat, "Client Version: %s"},
    {kStringUnknownVersion, "<Unknown>"},
    {kStringHomePage, "https://www.tuvik.example/"},
    {kStringSupportPage, "https://www.tuvik.example/developers/"},
    {kStringGalleryPage, "https://www.tuvik.example/gallery/"},
    {kStringOpenGLVersion, "OpenGL Version"},
    {kStringOpenGLVendor, "OpenGL Vendor"},
    {kStringOpenGLRenderer, "OpenGL Renderer"},
    {kStringOpenGLExtension, "OpenGL Support Extension"},
    {kStringColorDepth, "Color Depth"},
    {kStringModule, "Module"},
    {kStringVersion, "Version"},
    {kStringScreenWidth, "Screen Width"},
    {kStringScreenHeight, "Screen Height"},
    {kStringRefreshRate, "Refresh Rate"},
    {kStringBitDepth, "Bit Depth"},
    {kStringDriver, "Driver"},
    {kStringDriverVersion, "Driver Version"},
    {kStringOperatingSystem, "Operating System"},
    {kStringBrowserVersion, "Internet Explorer Version"},
    {kStringTotalPhysicalRam, "Total Physical RAM"},
    {kStringDate, "Date"},
    {kStringPath, "Path"},
};
constexpr StringTable kTable{kEntries};
}  // namespace

const char* AppletString(uint32_t id)
{
    const char* text = kTable.Find(id);
    return text ? text : "";
}
