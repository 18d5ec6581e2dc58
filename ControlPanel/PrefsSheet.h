#pragma once
// The applet's property sheet: the Preferences, Components and System
// pages, and the Debug page for developers, in a modal dialog with OK and
// Cancel. A page is built the first time it is shown; OK applies every page
// that was shown, Cancel none.
#include "ControlPanel/SheetPage.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct _GtkWidget GtkWidget;

class CPrefsSheet {
public:
    explicit CPrefsSheet(bool withDebugPage);
    ~CPrefsSheet();
    CPrefsSheet(const CPrefsSheet&) = delete;
    CPrefsSheet& operator=(const CPrefsSheet&) = delete;

    // Shows the sheet on the Preferences page and runs it until it closes;
    // whenShown runs once the sheet is on screen. True when closed with OK.
    // OK writes the shown pages back in one transaction; when the store
    // refuses, a message box says why, and so does SaveFailure.
    bool Run(std::function<void(CPrefsSheet&)> whenShown = {});

    // "Tuvik Client Control Panel", with the applet's version when it has one.
    static std::string Title();

    GtkWidget* GetWindow() const { return dialog_; }
    size_t GetPageCount() const { return pages_.size(); }
    // The page shown now (built if it was not).
    SheetPage& GetCurrentPage();
    // Shows the page with that title; false when there is none.
    bool ShowPage(std::string_view title);
    // Closes the sheet as OK or Cancel would; the first close counts.
    void Close(bool ok);
    bool IsClosing() const { return closing_; }
    // Why OK's changes were not saved, naming the store's file; empty when
    // they were (or the sheet was cancelled).
    const std::string& SaveFailure() const { return saveFailure_; }

private:
    void BuildPage(size_t index);
    void ApplyShownPages();
    static void OnSwitchPage(GtkWidget* notebook, GtkWidget* page, unsigned index, void* sheet);

    std::vector<std::unique_ptr<SheetPage>> pages_;
    std::vector<GtkWidget*> holders_;
    std::vector<bool> built_;
    GtkWidget* dialog_ = nullptr;
    GtkWidget* notebook_ = nullptr;
    bool closing_ = false;
    std::string saveFailure_;
};

// The Shift key is held down on the keyboard now.
bool IsShiftHeld();
