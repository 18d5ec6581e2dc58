#include "Hosts/Browser/HostWindow.h"

#include "Platform/Gui/GtkSession.h"

#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cmath>

namespace {
// Two presses of the left button this close in time make a double-click.
constexpr uint32_t kDoubleClickMs = 400;

int32_t Whole(double coordinate)
{
    return static_cast<int32_t>(std::floor(coordinate));
}

// GDK may prefer a visual of its own GL for its windows; the player's GL
// takes the server's default one, as a plain X window has.
void UseTheDefaultVisual(GtkWidget* window)
{
    GdkScreen* screen = gtk_widget_get_screen(window);
    Display* display = GDK_SCREEN_XDISPLAY(screen);
    const VisualID standard =
        XVisualIDFromVisual(DefaultVisual(display, gdk_x11_screen_get_screen_number(screen)));
    if (GdkVisual* visual = gdk_x11_screen_lookup_visual(screen, standard))
        gtk_widget_set_visual(window, visual);
}

gboolean Expire(gpointer expired)
{
    *static_cast<bool*>(expired) = true;
    return G_SOURCE_REMOVE;
}

// Runs the main loop until `done` holds or the time is up.
template <typename Condition>
void IterateUntil(Condition done, guint timeoutMs)
{
    bool expired = false;
    const guint timer = g_timeout_add(timeoutMs, Expire, &expired);
    while (!done() && !expired)
        g_main_context_iteration(nullptr, TRUE);
    if (!expired)
        g_source_remove(timer);
}
} // namespace

// The window's GTK signals, turned into the host's events and messages.
class HostWindowSignals {
public:
    static void Connect(HostWindow& host)
    {
        g_signal_connect(host.window_, "delete-event", G_CALLBACK(Delete), &host);
        g_signal_connect(host.window_, "map-event", G_CALLBACK(Mapped), &host);
        g_signal_connect(host.window_, "key-press-event", G_CALLBACK(Key), &host);
        g_signal_connect(host.window_, "key-release-event", G_CALLBACK(Key), &host);
        g_signal_connect(host.window_, "focus-in-event", G_CALLBACK(Focus), &host);
        g_signal_connect(host.window_, "focus-out-event", G_CALLBACK(Focus), &host);
        g_signal_connect(host.area_, "size-allocate", G_CALLBACK(Allocated), &host);
        g_signal_connect(host.area_, "draw", G_CALLBACK(Draw), &host);
        g_signal_connect(host.area_, "button-press-event", G_CALLBACK(Button), &host);
        g_signal_connect(host.area_, "button-release-event", G_CALLBACK(Button), &host);
        g_signal_connect(host.area_, "motion-notify-event", G_CALLBACK(Motion), &host);
        g_signal_connect(host.area_, "enter-notify-event", G_CALLBACK(Crossing), &host);
        g_signal_connect(host.area_, "leave-notify-event", G_CALLBACK(Crossing), &host);
    }

    static void WatchEvents(HostWindow& host) { gdk_event_handler_set(SeeEvent, &host, nullptr); }
    static void StopWatchingEvents() { gdk_event_handler_set(PassToGtk, nullptr, nullptr); }

private:
    static HostWindow& Of(gpointer host) { return *static_cast<HostWindow*>(host); }

    // A modal dialog's grab keeps GTK from telling the window of its close:
    // the close is seen on its way to GTK.
    static void SeeEvent(GdkEvent* event, gpointer host)
    {
        HostWindow& window = Of(host);
        if (event->type == GDK_DELETE && window.window_ && event->any.window == gtk_widget_get_window(window.window_))
            window.AskClose();
        gtk_main_do_event(event);
    }
    static void PassToGtk(GdkEvent* event, gpointer) { gtk_main_do_event(event); }

    static gboolean Delete(GtkWidget*, GdkEvent*, gpointer host)
    {
        Of(host).AskClose();
        return TRUE;
    }
    static gboolean Mapped(GtkWidget*, GdkEvent*, gpointer host)
    {
        Of(host).shown_ = true;
        return FALSE;
    }
    static gboolean Key(GtkWidget*, GdkEventKey* key, gpointer host)
    {
        Of(host).QueueKey(key->hardware_keycode, key->keyval, key->state, key->type == GDK_KEY_PRESS);
        return TRUE;
    }
    // The page's application gains or loses the user: its top-level window
    // takes or gives up the focus. GTK keeps its own account too.
    static gboolean Focus(GtkWidget*, GdkEventFocus* focus, gpointer host)
    {
        Of(host).Queue(WindowMessage::kActivateApp, focus->in ? 1 : 0, 0, 0);
        return FALSE;
    }
    static void Allocated(GtkWidget*, GdkRectangle* allocation, gpointer host)
    {
        Of(host).QueueResize(allocation->width, allocation->height);
    }
    // The player and the control paint the area themselves: what the
    // server lost (the window was covered, or cleared) they are asked to
    // paint again, as the window's paint message.
    static gboolean Draw(GtkWidget*, cairo_t*, gpointer host)
    {
        Of(host).Queue(WindowMessage::kPaint, 0, 0, 0);
        return TRUE;
    }
    static gboolean Button(GtkWidget*, GdkEventButton* button, gpointer host)
    {
        // GTK's double-click events follow a second press, which tells it.
        if (button->type == GDK_BUTTON_PRESS || button->type == GDK_BUTTON_RELEASE)
            Of(host).QueueButton(button->button, button->time, Whole(button->x), Whole(button->y), button->state,
                                 button->type == GDK_BUTTON_PRESS);
        return TRUE;
    }
    static gboolean Motion(GtkWidget*, GdkEventMotion* motion, gpointer host)
    {
        Of(host).QueueMove(Whole(motion->x), Whole(motion->y), motion->state);
        return TRUE;
    }
    static gboolean Crossing(GtkWidget*, GdkEventCrossing* crossing, gpointer host)
    {
        if (crossing->type == GDK_ENTER_NOTIFY)
            Of(host).QueueMove(Whole(crossing->x), Whole(crossing->y), crossing->state);
        else
            Of(host).Queue(WindowMessage::kMouseLeave, 0, 0, crossing->state);
        return TRUE;
    }
};

HostWindow::~HostWindow()
{
    if (!window_)
        return;
    HostWindowSignals::StopWatchingEvents();
    gtk_widget_destroy(window_);
}

void HostWindow::AskClose()
{
    if (closeAsked_)
        return;
    closeAsked_ = true;
    Queue(Event::Closed);
    if (onCloseAsked_)
        onCloseAsked_();
}

bool HostWindow::Open(int32_t width, int32_t height, const char* title)
{
    if (!EnsureGtk() || !GDK_IS_X11_DISPLAY(gdk_display_get_default()))
        return false;
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    UseTheDefaultVisual(window_);
    gtk_window_set_title(GTK_WINDOW(window_), title);
    gtk_window_set_default_size(GTK_WINDOW(window_), width, height);
    area_ = gtk_drawing_area_new();
    // GTK never paints what the player and the control draw.
    gtk_widget_set_app_paintable(area_, TRUE);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_widget_set_double_buffered(area_, FALSE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gtk_widget_add_events(area_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                     GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
    gtk_container_add(GTK_CONTAINER(window_), area_);
    width_ = width;
    height_ = height;
    HostWindowSignals::Connect(*this);
    HostWindowSignals::WatchEvents(*this);
    gtk_widget_show_all(window_);
    GdkWindow* area = gtk_widget_get_window(area_);
    if (!area || !gdk_window_ensure_native(area))
        return false;
    areaWindow_ = gdk_x11_window_get_xid(area);
    TakeFocusOnceShown();
    // The GL layer draws into the window from its own connection: it must
    // exist on the server first.
    gdk_display_sync(gtk_widget_get_display(window_));
    return true;
}

void HostWindow::SetTitle(const char* title)
{
    if (window_)
        gtk_window_set_title(GTK_WINDOW(window_), title);
}

void* HostWindow::Handle() const
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(areaWindow_));
}

void HostWindow::TakeFocusOnceShown()
{
    // Focus goes only to a window the server shows. A window manager may
    // show its frame later (or not within the bound): it then gives the focus.
    constexpr guint kShowBoundMs = 5000;
    IterateUntil([this] { return shown_; }, kShowBoundMs);
    if (shown_)
        gtk_window_present(GTK_WINDOW(window_));
}

HostWindow::Event HostWindow::Next(int32_t timeoutMs)
{
    if (!window_)
        return Event::Idle;
    if (pending_.empty()) {
        IterateUntil([this] { return !pending_.empty(); }, static_cast<guint>(timeoutMs));
        if (pending_.empty())
            return Event::Idle;
    }
    const Pending next = pending_.front();
    pending_.pop_front();
    message_ = next.message;
    keyboard_.SetEventState(next.modifiers, next.character);
    return next.event;
}

void HostWindow::Queue(uint32_t message, uintptr_t wParam, intptr_t lParam, unsigned int modifiers)
{
    pending_.push_back({Event::Input, {message, wParam, lParam}, modifiers, 0});
}

void HostWindow::QueueMove(int32_t x, int32_t y, unsigned int modifiers)
{
    Queue(WindowMessage::kSetCursor, areaWindow_,
          WindowMessage::kClientHit | static_cast<intptr_t>(WindowMessage::kMouseMove) << 16, modifiers);
    Queue(WindowMessage::kMouseMove, 0, WindowMessage::PackPoint(x, y), modifiers);
}

void HostWindow::QueueResize(int32_t width, int32_t height)
{
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    Queue(Event::Resized);
}

void HostWindow::QueueKey(uint16_t hardwareKeycode, unsigned long keySymbol, unsigned int modifiers, bool pressed)
{
    const X11Keyboard::Stroke stroke = X11Keyboard::StrokeOf(hardwareKeycode, keySymbol, modifiers);
    // The host keeps two keys for itself.
    if (stroke.symbol == GDK_KEY_Escape || stroke.symbol == GDK_KEY_Pause) {
        if (pressed && stroke.symbol == GDK_KEY_Escape)
            AskClose();
        else if (pressed)
            Queue(Event::TogglePause);
        return;
    }
    if (stroke.virtualKey != 0)
        pending_.push_back({Event::Input,
                            {pressed ? WindowMessage::kKeyDown : WindowMessage::kKeyUp, stroke.virtualKey,
                             stroke.keyData},
                            keyboard_.ModifiersAfter(hardwareKeycode, stroke.virtualKey, modifiers, pressed),
                            stroke.character});
    if (pressed && stroke.character != 0)
        pending_.push_back({Event::Input, {WindowMessage::kChar, stroke.character, 0}, modifiers, stroke.character});
}

void HostWindow::QueueButton(unsigned int button, uint32_t time, int32_t x, int32_t y, unsigned int modifiers,
                             bool pressed)
{
    const intptr_t point = WindowMessage::PackPoint(x, y);
    if (button == GDK_BUTTON_PRIMARY && pressed) {
        const bool doubleClick = pressedBefore_ && time - lastPressTime_ <= kDoubleClickMs;
        pressedBefore_ = !doubleClick;
        lastPressTime_ = time;
        Queue(doubleClick ? WindowMessage::kLeftButtonDoubleClick : WindowMessage::kLeftButtonDown, 0, point,
              modifiers);
    } else if (button == GDK_BUTTON_PRIMARY) {
        Queue(WindowMessage::kLeftButtonUp, 0, point, modifiers);
    } else if (button == GDK_BUTTON_SECONDARY) {
        Queue(pressed ? WindowMessage::kRightButtonDown : WindowMessage::kRightButtonUp, 0, point, modifiers);
    }
}
