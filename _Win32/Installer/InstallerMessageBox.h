#pragma once
// The installer's message boxes (each with one OK button), shown through a
// responder the caller chooses: a test answers them and reads their text.
// Until the installer has windows of its own, the default writes the box to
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

// Writes the caption and the text to the standard error stream; answers OK.
int32_t WriteMessageBoxToStandardError(const MessageBoxRequest& request);
