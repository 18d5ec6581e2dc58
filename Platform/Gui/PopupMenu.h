#pragma once
// A popup menu of items (text, id, check items, separators) opened at a
// point of its owner window; the answer is the chosen item's id, 0 when
// none was chosen. Asked of the responder first (a Menu request named
// "menu"); shown on the UI thread otherwise.
#include "Platform/Gui/DialogResponder.h"
#include "Platform/Gui/MessageBox.h"

#include <cstdint>
#include <vector>

using PopupMenuItem = DialogRequest::Item;

// (x, y): the owner's client coordinates. Without a display nothing is
// shown and the answer is 0.
int32_t ShowPopupMenu(GuiOwner owner, int32_t x, int32_t y, const std::vector<PopupMenuItem>& items);

// The menu on the screen for the request, whatever responder is set;
// `closer` is told how to close it (nothing chosen).
DialogAnswer ShowPopupMenuOnScreen(GuiOwner owner, const DialogRequest& request, const DialogCloserSink& closer = {});
