#pragma once
// The Preferences page's links: an address shown as text, and the product
// logo, each opening its web address in the user's browser when clicked
// (only http and https, through the desktop's opener).
#include <string>

typedef struct _GtkWidget GtkWidget;

GtkWidget* NewWebLink(const std::string& address);
// The logo picture (our own, drawn here) that opens the address.
GtkWidget* NewLogoLink(const std::string& address);
