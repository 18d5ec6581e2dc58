/*
 * Saves the System page's rows as a text file where the user chooses. ExportCapabilities asks for
 * the path and hands it to WriteCapabilitiesFile, which builds the whole text in memory so that
 * ReplaceFileContents gets it in one call.
 */
#include "ControlPanel/CapabilitiesExport.h"

#include "Platform/Gui/SaveFileDialog.h"
#include "Platform/SafeFiles/FileReplacement.h"

namespace {
constexpr const char* kExportTitle = "Save Video Card Capabilities";
constexpr const char* kExportFileName = "VideoCardCapabilities.txt";
}  // namespace

bool WriteCapabilitiesFile(const std::string& path, const std::vector<InfoRow>& rows)
{
    std::string text;
    for (const InfoRow& row : rows) {
        text += InfoRowText(row);
        // The last row ends in a line break too.
        text += "\r\n";
    }
    return ReplaceFileContents(path, text);
}

bool ExportCapabilities(const std::vector<InfoRow>& rows)
{
    SaveFileRequest request;
    request.title = kExportTitle;
    request.suggestedName = kExportFileName;
    request.filterName = "Text Files";
    request.filterPattern = "*.txt";
    std::string path;
    if (!ShowSaveFileDialog(request, path))
        return false;
    return WriteCapabilitiesFile(path, rows);
}
