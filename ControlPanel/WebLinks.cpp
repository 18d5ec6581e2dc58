/*
 * Makes two clickable widgets, a text link and a drawn logo, that open a web address. Both keep
 * the address on the widget itself under the key "address", and both click handlers end in
 * OpenAddressOf, which passes it to OpenWebUrl. The handlers therefore need no data of their own.
 */
#include "ControlPanel/WebLinks.h"

#include "Platform/Process/UrlOpener.h"

#include <gtk/gtk.h>

#include <cmath>

namespace {
constexpr int kLogoWidth = 160;
constexpr int kLogoHeight = 48;

void OpenAddressOf(GtkWidget* widget)
{
    const auto* address = static_cast<const char*>(g_object_get_data(G_OBJECT(widget), "address"));
    if (address)
        OpenWebUrl(address);
}

gboolean OnLinkActivated(GtkLinkButton* link, gpointer)
{
    OpenAddressOf(GTK_WIDGET(link));
    // Handled: GTK's own opener is never used.
    return TRUE;
}

gboolean OnLogoPressed(GtkWidget* box, GdkEventButton* event, gpointer)
{
    // Only the left button opens the address, but TRUE ends the handling of presses of the other
    // buttons too.
    if (event->button == 1)
        OpenAddressOf(box);
    return TRUE;
}

void OnLogoRealized(GtkWidget* box, gpointer)
{
    // The cursor belongs to the box's GDK window, which does not exist until the widget is
    // realized, so this cannot be done in NewLogoLink.
    GdkCursor* hand = gdk_cursor_new_from_name(gtk_widget_get_display(box), "pointer");
    gdk_window_set_cursor(gtk_widget_get_window(box), hand);
    // The window holds its own reference. The cursor is null when the theme has none of that name,
    // and unref must not get null.
    if (hand)
        g_object_unref(hand);
}

void KeepAddress(GtkWidget* widget, const std::string& address)
{
    // The widget owns this copy and frees it with g_free, so the caller's string may go away.
    // ControlValueText reads the same key to print the logo's address.
    g_object_set_data_full(G_OBJECT(widget), "address", g_strdup(address.c_str()), g_free);
    gtk_widget_set_tooltip_text(widget, address.c_str());
}

// A dark blue ring around a light disc beside the product's name.
GdkPixbuf* DrawLogo()
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kLogoWidth, kLogoHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.0, 0.0, 0.75);
    cairo_arc(cr, 24, 24, 18, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.85, 0.9, 1.0);
    // Painted over the disc of radius 18, this one of radius 10 leaves a ring 8 wide; the order of
    // the two fills matters.
    cairo_arc(cr, 24, 24, 10, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.0, 0.0, 0.75);
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 22);
    cairo_move_to(cr, 50, 32);
    cairo_show_text(cr, "Tuvik");
    cairo_destroy(cr);
    // The pixbuf has its own copy of the pixels, so the surface can be destroyed. The caller owns
    // the returned reference.
    GdkPixbuf* picture = gdk_pixbuf_get_from_surface(surface, 0, 0, kLogoWidth, kLogoHeight);
    cairo_surface_destroy(surface);
    return picture;
}
}  // namespace

GtkWidget* NewWebLink(const std::string& address)
{
    GtkWidget* link = gtk_link_button_new_with_label(address.c_str(), address.c_str());
    gtk_widget_set_halign(link, GTK_ALIGN_START);
    KeepAddress(link, address);
    g_signal_connect(link, "activate-link", G_CALLBACK(OnLinkActivated), nullptr);
    return link;
}

GtkWidget* NewLogoLink(const std::string& address)
{
    // A GtkImage has no window of its own to receive presses, so an event box goes around it.
    GtkWidget* box = gtk_event_box_new();
    GdkPixbuf* picture = DrawLogo();
    GtkWidget* image = gtk_image_new_from_pixbuf(picture);
    if (picture)
        g_object_unref(picture);
    gtk_container_add(GTK_CONTAINER(box), image);
    gtk_widget_set_halign(box, GTK_ALIGN_START);
    KeepAddress(box, address);
    g_signal_connect(box, "button-press-event", G_CALLBACK(OnLogoPressed), nullptr);
    g_signal_connect(box, "realize", G_CALLBACK(OnLogoRealized), nullptr);
    return box;
}
