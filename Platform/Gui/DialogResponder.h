#pragma once
// Every modal dialog and message box of the system asks here first: a test
// (or a host without a display) installs a responder that answers in the
// user's place and sees what would have been shown. Without a responder the
// dialog is shown on screen.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class DialogKind {
    MessageBox,   // text, title, style (MB_*); answer: button
    Prompt,       // text, title, initial text; answer: button and text
    Warning,      // text, title, check box; answer: button and checked
    SaveFile,     // title, initial text (suggested name); answer: button and text (the path)
    Menu,         // items; answer: button = the chosen item's id, 0 for none
    Page,         // a page of a wizard or property sheet; answer: button
};

struct DialogRequest {
    DialogKind kind = DialogKind::MessageBox;
    // Which dialog, for a responder that answers several ("prompt", "warning", ...).
    std::string name;
    std::string title;  // UTF-8
    std::string text;   // UTF-8
    std::string initialText;
    uint32_t style = 0;
    // Menu items: id and text; a check item shows its mark when checked,
    // the others have none.
    struct Item {
        int32_t id = 0;
        std::string text;
        bool checked = false;
        bool separator = false;
        bool checkItem = false;
    };
    std::vector<Item> items;
    // Where a menu opens, in its owner's client coordinates.
    int32_t x = 0;
    int32_t y = 0;
    // The X window the dialog belongs to (0: none), for a responder that
    // puts it on the screen.
    unsigned long owner = 0;
};

struct DialogAnswer {
    int32_t button = 0;
    bool checked = false;
    std::string text;
};

using DialogResponder = std::function<DialogAnswer(const DialogRequest&)>;

// The process's responder; empty when dialogs go to the screen.
DialogResponder CurrentDialogResponder();

// Installs a responder for its lifetime (then puts back the one before).
class ScopedDialogResponder {
public:
    explicit ScopedDialogResponder(DialogResponder responder);
    ~ScopedDialogResponder();
    ScopedDialogResponder(const ScopedDialogResponder&) = delete;
    ScopedDialogResponder& operator=(const ScopedDialogResponder&) = delete;

private:
    DialogResponder previous_;
};
