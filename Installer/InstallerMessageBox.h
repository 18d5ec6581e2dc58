#pragma once
// The installer's message boxes (each with one OK button), shown through a
// function the caller chooses: on screen (or to the installed dialog
// responder) by default, or, for a run that must show nothing, written to
// the standard error stream.
#include "Common/Code/NarrowString.h"

#include <cstdint>
#include <functional>

enum class MessageBoxIcon { Information, Warning, Error };

struct MessageBoxRequest {
    NarrowString caption;
    NarrowString text;
    MessageBoxIcon icon = MessageBoxIcon::Information;
};

inline constexpr int32_t kMessageBoxOk = 1;

// Shows the box and answers the button that closed it.
using MessageBoxResponder = std::function<int32_t(const MessageBoxRequest&)>;

// Shows the box as a message box of the desktop (Platform/Gui), its text as
// text; the answer of the box.
int32_t ShowInstallerMessageBox(const MessageBoxRequest& request);

// Writes the caption and the text to the standard error stream; answers OK.
int32_t WriteMessageBoxToStandardError(const MessageBoxRequest& request);
