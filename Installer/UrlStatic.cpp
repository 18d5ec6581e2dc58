/*
 * Shows a label as a web link and opens its address on a click. Create wraps the label in an event
 * box whose signals drive SetHovering and Click; these change hovering_ and visited_, and Redraw
 * recolours the label from them through GetTextColor. Opening yields a number, where 32 or less is
 * looked up as a reason for the warning box. The handlers hold a plain pointer to the object, so
 * it must outlive its widget.
 */
#include "Installer/UrlStatic.h"

#include "Installer/InstallerStrings.h"

#include "Platform/Gui/MessageBox.h"
#include "Platform/Process/UrlOpener.h"

#include <gtk/gtk.h>

#include <array>
#include <utility>

namespace {

struct ReasonEntry {
    int32_t code;
    const char* reason;
};

// OpenHyperlink itself gives only 0, 5 and 31 of these codes. The line breaks are part of the text
// shown.
constexpr std::array<ReasonEntry, 13> kReasons{{
    {0, "The operating system is out\nof memory or resources."},
    {2, "The specified file was not found."},
    {3, "The specified path was not found."},
    {5, "The operating system denied\naccess to the specified file."},
    {8, "There was not enough memory to complete the operation."},
    {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
    {26, "A sharing violation occurred. "},
    {27, "The filename association is\nincomplete or invalid."},
    {28, "The DDE transaction could not\nbe completed because the request timed out."},
    {29, "The DDE transaction failed."},
    {30, "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
    {31, "There is no application associated\nwith the given filename extension."},
    {32, "The specified dynamic-link library was not found."},
}};

PangoAttribute* Foreground(uint32_t color)
{
    // Pango takes 16 bits for each channel. Multiplying by 257 repeats the byte, so 0x1A becomes
    // 0x1A1A and 0xFF becomes the full 0xFFFF.
    const auto channel = [color](int shift) { return static_cast<guint16>(((color >> shift) & 0xFF) * 257); };
    return pango_attr_foreground_new(channel(16), channel(8), channel(0));
}

uint32_t HighlightColor(GtkWidget* widget)
{
    GdkRGBA color{};
    // A theme need not define this colour, hence the fallback.
    if (!gtk_style_context_lookup_color(gtk_widget_get_style_context(widget), "theme_selected_bg_color", &color))
        return kFallbackHoverColor;
    // Adding 0.5 rounds to the nearest step: 0.5 gives 127.5, then 128, or 0x80.
    const auto channel = [](double value) { return static_cast<uint32_t>(value * 255.0 + 0.5) & 0xFF; };
    return channel(color.red) << 16 | channel(color.green) << 8 | channel(color.blue);
}

} // namespace

std::string HyperlinkFailureReason(int32_t code)
{
    for (const ReasonEntry& entry : kReasons) {
        if (entry.code == code)
            return entry.reason;
    }
    // A code missing from the table still gets a text: 7 gives "Unknown Error (7) occurred."
    return "Unknown Error (" + std::to_string(code) + ") occurred.";
}

int32_t OpenHyperlink(const std::string& url, const std::string& opener)
{
    // The address is tested first, so an address that may not be opened gives 5 even when no
    // opener is installed.
    if (!IsOpenableWebUrl(url))
        return kLinkRefused;
    if (opener.empty())
        return kLinkNoProgram;
    return OpenWebUrl(url, opener) ? kLinkOpened : kLinkNotStarted;
}

CUrlStatic::CUrlStatic(std::string text, std::string url, std::string opener)
    : text_(std::move(text))
    , url_(std::move(url))
    , opener_(std::move(opener))
{
    // At most one of the two is filled from the other; if both are empty, both stay empty.
    if (url_.empty())
        url_ = text_;
    if (text_.empty())
        text_ = url_;
}

GtkWidget* CUrlStatic::Create()
{
    // A second call returns the same widget. After the widget is destroyed box_ is null again, and
    // a new one is built with the visited state kept.
    if (box_)
        return box_;
    box_ = gtk_event_box_new();
    // The box only takes input and paints nothing, so the label keeps the background of its
    // parent.
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(box_), FALSE);
    gtk_widget_add_events(box_, GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK
                                    | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    // The text is text: never read as markup.
    label_ = gtk_label_new(text_.c_str());
    gtk_container_add(GTK_CONTAINER(box_), label_);
    gtk_widget_set_tooltip_text(box_, url_.c_str());
    hoverColor_ = HighlightColor(label_);
    // Pointer events still arrive while the window goes.
    g_signal_connect(box_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
        auto* link = static_cast<CUrlStatic*>(self);
        link->box_ = nullptr;
        link->label_ = nullptr;
    }), this);
    g_signal_connect(box_, "realize", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
        GdkWindow* window = gtk_widget_get_window(widget);
        if (GdkCursor* hand = gdk_cursor_new_from_name(gdk_window_get_display(window), "pointer")) {
            gdk_window_set_cursor(window, hand);
            g_object_unref(hand);
        }
    }), nullptr);
    g_signal_connect(box_, "enter-notify-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
        static_cast<CUrlStatic*>(self)->SetHovering(true);
        return FALSE;
    }), this);
    g_signal_connect(box_, "leave-notify-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
        static_cast<CUrlStatic*>(self)->SetHovering(false);
        return FALSE;
    }), this);
    g_signal_connect(box_, "button-release-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventButton* event, gpointer self) -> gboolean {
                         if (event->button == 1)
                             static_cast<CUrlStatic*>(self)->Click();
                         return TRUE;
                     }),
                     this);
    Redraw();
    return box_;
}

uint32_t CUrlStatic::GetTextColor() const
{
    // Hovering comes before visited, so a visited link is highlighted too while the pointer is
    // over it.
    if (hovering_)
        return hoverColor_;
    return visited_ ? kVisitedLinkColor : kLinkColor;
}

void CUrlStatic::SetHovering(bool hovering)
{
    hovering_ = hovering;
    Redraw();
}

int32_t CUrlStatic::Click()
{
    const int32_t result = OpenHyperlink(url_, opener_);
    if (result > 32) {
        visited_ = true;
        Redraw();
        return result;
    }
    // Click can also be called without a widget, before Create or after its destruction; then only
    // the beep is left out.
    if (box_)
        gdk_display_beep(gtk_widget_get_display(box_));
    const std::string text = "Unable to open hyperlink:\n\n" + HyperlinkFailureReason(result);
    ShowMessageBox(0, text, InstallerText(kStringInstallationCaption).View(), MB_OK | MB_ICONWARNING);
    return result;
}

void CUrlStatic::Redraw()
{
    // Without a label the new state is just kept, and Create applies it with its own Redraw.
    if (!label_)
        return;
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_attr_list_insert(attributes, Foreground(GetTextColor()));
    gtk_label_set_attributes(GTK_LABEL(label_), attributes);
    // The label holds its own reference to the list, so the one made here is given back; the
    // attributes belong to the list.
    pango_attr_list_unref(attributes);
}
