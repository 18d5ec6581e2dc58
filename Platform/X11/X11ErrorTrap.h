#pragma once
// Catches X errors of the GL layer's own connections. Xlib's default handler
// ends the process on any error; a bad window id from a caller must instead be
// a failure the caller sees.
//
// A trap is armed on one thread for one connection; it sees the errors that
// the requests made inside its lifetime cause once it calls Sync(). Errors on
// the layer's connections outside a trap (from the driver, say) are dropped.
// Errors of every other connection go to the handler that was installed
// before.
struct _XDisplay;

class X11ErrorTrap {
public:
    explicit X11ErrorTrap(_XDisplay* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for the server to handle every request so far; true when none of
    // them failed since the trap was armed.
    bool Sync();

    // The layer's connections, registered while they are open.
    static void Register(_XDisplay* display);
    static void Unregister(_XDisplay* display);

    // Called by the error handler for an error of this trap's connection.
    void Record(unsigned char errorCode);
    _XDisplay* Display() const { return display_; }
    X11ErrorTrap* Outer() const { return outer_; }

private:
    _XDisplay* display_;
    X11ErrorTrap* outer_;
    unsigned char errorCode_ = 0;
};
