#pragma once
// A scripted run of the property sheet, for tests: the steps a user would
// take, one a line, read from a small text file.
//   debug-page             show the Debug page as if Shift were held (first)
//   page TITLE             switch to the page with that title
//   set ID VALUE           set a control: 1/0 for a check or radio box, the
//                          text of a field, the value of a drop-down item,
//                          "NAME 1|0" for an item of a checked list
//   click ID               press a button
//   select ID TEXT         select the list row whose first column is TEXT
//   save-as PATH           the save dialog answers PATH (empty: cancel)
//   dump                   print the sheet's title, the page's controls and rows
//   clipboard              print the clipboard's text
//   screenshot NAME        hand the sheet to the screenshot hook
//   ok | cancel            close the sheet (a script that ends without
//                          either cancels)
// Blank lines and lines starting with '#' are skipped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class SheetStepKind { DebugPage, Page, Set, Click, Select, SaveAs, Dump, Clipboard, Screenshot, Ok, Cancel };

struct SheetStep {
    SheetStepKind kind = SheetStepKind::Dump;
    int32_t id = 0;
    std::string text;
};

inline constexpr size_t kMaxSheetScriptBytes = 64 * 1024;
inline constexpr size_t kMaxSheetSteps = 1000;

// False, with the line and reason in error, for anything it cannot use.
bool ParseSheetScript(std::string_view text, std::vector<SheetStep>& steps, std::string& error);
// Reads and parses the file (at most kMaxSheetScriptBytes).
bool LoadSheetScript(const std::string& path, std::vector<SheetStep>& steps, std::string& error);
