/*
 * Holds the installer's texts by number and fills values into them. InstallerText fetches a text
 * from the table by its id, and FillPlaceholders then puts the caller's values in place of its %s
 * marks. The marks are filled strictly in order, so a changed text must keep their number and
 * sequence in line with its callers.
 */
#include "_Win32/Installer/InstallerStrings.h"


namespace {

constexpr StringTableEntry kEntries[] = {
    {100, "TuvikClient"},
    {101, "Tuvik Client Installation"},
    {102, "Tuvik Client 2.0"},
    {200, "Do you really want to cancel the installation?"},
    {203, "The uninstall was successful."},
    {204, "The uninstall failed."},
    {205, "The following items could not be deleted:\r\n\r\n"},
    {206, "The following items will be deleted the next time your computer is restarted:\r\n\r\n"},
    {1000, "version.txt"},
    {2000, "Downloading %s . . ."},
    {2001, "Deleting %s . . ."},
    {2002, "Registering %s . . ."},
    {2003, "Accessing version information . . ."},
    {2005, "Copying %s . . ."},
    {2007, "Initializing. . ."},
    {2008, "Verifying. . ."},
    {2009, "Checking Internet. . . "},
    {2010, "Complete. . . "},
    {2011, "Checking for locked files..."},
    {4000, "Registry Value:\t%s\\%s"},
    {4001, "Registry Key:\t%s"},
    {4002, "File:\t\t%s"},
    {4003, "Directory:\t%s"},
    {0x5209, "Failed to verify the client directory."},
    {0x520A, "Unable to complete install without an internet connection."},
    {0x520B, "Failed to download file %s."},
    {0x520C, "Failed to parse the version file."},
    {0x520E, "Failed to extract files."},
    {0x520F, "Failed to copy file: %s."},
    {0x5210, "Failed to register file: %s."},
    {0x5211, "Failed to add uninstall data."},
    {0x5212, "Invalid install data in the version.txt file."},
    {0x5213, "Attempting to install version %s over newer version %s."},
    {0x5214, "Unable to install/update because some required files are in use."},
    {0x5215, "Invalid Permissions"},
    {0x5216, "Invalid install point"},
    {0x5217, "%s (Prepare)"},
    {0x5218, "%s (Download)"},
};

constexpr StringTable kTable(kEntries);

} // namespace

const StringTable& InstallerStringTable()
{
    return kTable;
}

NarrowString InstallerText(uint32_t id)
{
    NarrowString text;
    text.LoadString(&kTable, id);
    return text;
}

// Copies the text piece by piece and searches only the original, so a %s inside an argument is not
// filled in turn. Surplus arguments are dropped, marks without an argument stay as they are, and a
// null argument becomes empty.
NarrowString FillPlaceholders(const NarrowString& text, std::initializer_list<const char*> arguments)
{
    NarrowString filled;
    int32_t from = 0;
    for (const char* argument : arguments) {
        // With text 4000 and two arguments the marks are found at 16 and 19; from moves to 18 and
        // then to 21, the end of the text.
        const int32_t placeholder = text.Find("%s", from);
        if (placeholder < 0)
            break;
        filled += text.Mid(from, placeholder - from);
        filled += argument ? argument : "";
        from = placeholder + 2;
    }
    filled += text.Mid(from);
    return filled;
}
