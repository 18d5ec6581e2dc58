/*
 * Holds the installer's fixed English texts in one table and hands them out by id. InstallerText
 * fetches a text, FillPlaceholders puts names, versions or error texts into it, and
 * JoinedInstallerTexts builds a long dialog text from neighbouring entries. The table is constant
 * and the functions keep nothing between calls, so texts can be asked for in any order.
 */
#include "Installer/InstallerStrings.h"


namespace {

// The ids must agree with the constants in InstallerStrings.h; a number changed on one side only
// makes the lookup miss or find another text. The ids in hex are the low 16 bits of error codes,
// so a code ending in 520B finds the text of a failed download. Placeholders are filled from left
// to right, so 0x5213 takes the version being installed first and the newer one second. A text
// broken over several lines is a single literal, and the space at the break must stand inside the
// quotes.
constexpr StringTableEntry kEntries[] = {
    {100, "TuvikClient"},
    {101, "Tuvik Client Installation"},
    {102, "Tuvik Client 2.0"},
    {103, "Your display driver may be outdated!  Presentations are not going to look correct.  To ensure optimal "
          "playback, please update your driver by downloading the latest version from your video card vendor. Press OK "
          "to continue installation or CANCEL to exit. "},
    {200, "Do you really want to cancel the installation?"},
    {201, "Do you really want to cancel the installation at this point?"},
    {202, "\n\nPlease select the Help button for additional information."},
    {203, "The uninstall was successful."},
    {204, "The uninstall failed."},
    {205, "The following items could not be deleted:\r\n\r\n"},
    {206, "The following items will be deleted the next time your computer is restarted:\r\n\r\n"},
    {207, "Details <<"},
    {208, "Details >>"},
    {1000, "version.txt"},
    {1001, "https://www.tuvik.example/client/error/clienterrorhelp.php3?lang=en&vers=%s&id=%08X"},
    {1002, "https://www.tuvik.example/"},
    {2000, "Downloading %s . . ."},
    {2001, "Deleting %s . . ."},
    {2002, "Registering %s . . ."},
    {2003, "Accessing version information . . ."},
    {2005, "Copying %s . . ."},
    {2007, "Initializing. . ."},
    {2008, "Verifying. . ."},
    {2009, "Checking Internet. . . "},
    {2010, "Complete. . . "},
    {2006, "Thanks for installing Tuvik Client (%s), the only way to view and interact with television-quality rich "
           "media.  \n\nFor increased performance and speed, ensure your Display Settings are set to High Color( 16-bit ) "
           "in your Display control-panel."},
    {2011, "Checking for locked files..."},
    {3000, "Press Next to continue."},
    {3002, "Unable to install Tuvik Client.\r\n\r\nPlease reboot your computer and try to re-install. If installation "
           "continues to fail, please contact technical support."},
    {3003, "Unable to install Tuvik Client due to the following error:\r\n\r\n[ %s ]\r\n\r\nPlease reboot your "
           "computer and try to re-install. If installation continues to fail, please contact technical support."},
    {3004, "The following application(s) may be using one or more files that need to be updated. Select the "
           "application most likely to be using these files and click "},
    {3005, "the 'Force Quit' button. Note that any unsaved work may be lost in this process. Please save any work in "
           "the selected application before forcing it to quit."},
    {3006, "  "},
    {3007, "The Tuvik Client Installer has detected that the following files are in use and cannot be updated. Please "
           "close the application(s) that might be using these "},
    {3008, "files and then click the 'Retry' button. If this method does not work, please reboot your computer and "
           "then update Tuvik Client."},
    {3009, "  "},
    {3010, "One or more of the files that need to be updated are in use and cannot be replaced. The installer cannot "
           "identify any application(s) that might be using these files. "},
    {3011, "Please close all applications and select the \"Retry\" button. If these files remain locked, please reboot "
           "your computer before updating Tuvik Client."},
    {3012, "  "},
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
    {20012, "Incompatible Operating System \n\nTuvik Client works only on Windows\u00ae 98, ME, 2000 and XP. If you "
            "are running another operating system, you are unable to install Tuvik Client. Known OS's that do not work "
            "with Tuvik Client include Windows NT\u00ae, Windows 3.1."},
    {20013, "Your Video Card or Video Card Driver does not support OpenGL or the OpenGL extensions required by Tuvik "
            "Client.\n\nTuvik Client uses many of the multimedia and 3D libraries in OpenGL to help display content."
            "\n\nPlease install the latest drivers for your Video Card and try again."},
    {20018, "Inadequate permissions.\n\nYou do not have the required permissions to install Tuvik Client. Please "
            "contact your system administrator for assistance."},
};

// Lives as long as the program, so the reference InstallerStringTable gives out stays valid.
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

// Walks the text once from left to right, copying the stretch before each placeholder and then its
// argument. With "%s over %s" and the arguments "1.0" and "2.0", the first placeholder is at 0 and
// the next search starts at 2; the second is found at 8, and the result is "1.0 over 2.0".
NarrowString FillPlaceholders(const NarrowString& text, std::initializer_list<const char*> arguments)
{
    NarrowString filled;
    int32_t from = 0;
    for (const char* argument : arguments) {
        // Searches the original text, not the result, so a "%s" inside an argument, such as a file
        // name, is not filled in turn.
        const int32_t placeholder = text.Find("%s", from);
        // Arguments beyond the last placeholder are dropped.
        if (placeholder < 0)
            break;
        filled += text.Mid(from, placeholder - from);
        // A null argument counts as empty text; its placeholder still disappears.
        filled += argument ? argument : "";
        from = placeholder + 2;
    }
    // The rest is copied unchanged, including any "%s" that got no argument. The "%08X" in the
    // error-help address survives here too, and HelpUrl puts the code in afterwards.
    filled += text.Mid(from);
    return filled;
}

// Adds no separator, so each part must bring its own space at the joint, and the three ids must
// stay consecutive: 3004 joins 3004, 3005 and 3006.
NarrowString JoinedInstallerTexts(uint32_t firstId)
{
    return InstallerText(firstId) + InstallerText(firstId + 1) + InstallerText(firstId + 2);
}
