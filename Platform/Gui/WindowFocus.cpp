#include "Platform/Gui/WindowFocus.h"

#include "Platform/Gui/X11Connection.h"

#include <X11/Xlib.h>

#include <cstdint>

namespace {
// Far beyond any real nesting: a walk up the tree always ends.
constexpr int kMaxDepth = 256;

// The window's ancestor just below the root; 0 when it is not a window.
Window AncestorBelowRoot(Display* display, Window window)
{
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == 0 || parent == root)
            return window;
        window = parent;
    }
    return 0;
}
} // namespace

std::optional<bool> WindowFocus::IsTopLevelActive(void* handle)
{
    if (!handle)
        return std::nullopt;
    std::optional<bool> active;
    X11Connection::With([&](Display* display) {
        const Window top = AncestorBelowRoot(display, static_cast<Window>(reinterpret_cast<uintptr_t>(handle)));
        if (top == 0)
            return;
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        // PointerRoot and None name no window of ours.
        active = focus != None && focus != PointerRoot && AncestorBelowRoot(display, focus) == top;
    });
    return active;
}

std::optional<unsigned long> WindowFocus::TopLevelOf(void* handle)
{
    if (!handle)
        return std::nullopt;
    std::optional<unsigned long> top;
    X11Connection::With([&](Display* display) {
        if (const Window found = AncestorBelowRoot(display, static_cast<Window>(reinterpret_cast<uintptr_t>(handle))))
            top = found;
    });
    return top;
}
