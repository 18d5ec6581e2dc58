#pragma once
// Message boxes: the buttons and icon by style, the answer by button.
// Asked of the responder when one is installed; otherwise shown modally on
// the calling thread, which must be the UI thread. Without a display the
// box is written to the standard error stream and answers its safe button
// (OK for an OK box, else Cancel or No).
#include <cstdint>
#include <functional>
#include <string_view>

inline constexpr uint32_t MB_OK = 0x0;
inline constexpr uint32_t MB_OKCANCEL = 0x1;
inline constexpr uint32_t MB_YESNOCANCEL = 0x3;
inline constexpr uint32_t MB_YESNO = 0x4;
inline constexpr uint32_t MB_RETRYCANCEL = 0x5;
inline constexpr uint32_t MB_BUTTONMASK = 0xF;
inline constexpr uint32_t MB_ICONERROR = 0x10;
inline constexpr uint32_t MB_ICONQUESTION = 0x20;
inline constexpr uint32_t MB_ICONWARNING = 0x30;
inline constexpr uint32_t MB_ICONINFORMATION = 0x40;
inline constexpr uint32_t MB_ICONMASK = 0xF0;

inline constexpr int32_t IDOK = 1;
inline constexpr int32_t IDCANCEL = 2;
inline constexpr int32_t IDRETRY = 4;
inline constexpr int32_t IDYES = 6;
inline constexpr int32_t IDNO = 7;

// The X window the box belongs to (0: none).
using GuiOwner = unsigned long;

// `name` tells a responder which box of the system asks ("alert",
// "confirm", ...).
int32_t ShowMessageBox(GuiOwner owner, std::string_view text, std::string_view title, uint32_t style,
                       std::string_view name = "message box");

// Told, while a box is on screen, how to close it (it then answers its safe
// button), and told an empty call once the box is gone. UI thread only.
using DialogCloserSink = std::function<void(std::function<void()> close)>;

// Shows the box on the screen, whatever responder is installed; the UI
// thread only, with GTK started.
int32_t ShowMessageBoxOnScreen(GuiOwner owner, std::string_view text, std::string_view title, uint32_t style,
                               const DialogCloserSink& closer = {});

int32_t ShowMessageBox(GuiOwner owner, std::string_view text, std::string_view title, uint32_t style,
                       const DialogCloserSink& closer);

// The button a box of this style answers when nobody can be asked.
int32_t SafeMessageBoxAnswer(uint32_t style);
