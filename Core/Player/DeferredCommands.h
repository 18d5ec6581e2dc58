#pragma once
// Redraw and resize commands held back until the next frame: one of each at
// most, run redraw first. A newer command of a kind retires the older one:
// a retired redraw only releases its waiting caller (the newer one draws),
// a retired resize lets go of its rectangle. Discarded, a redraw's caller
// hears that it was dropped.
#include "Core/Utility/RefCounted.h"

#include <cstdint>
#include <functional>
#include <map>

class DeferredCommands {
public:
    static constexpr int32_t kRedraw = 3;
    static constexpr int32_t kResize = 4;

    using Handler = std::function<void(int32_t code, RefCounted* object, void* param)>;

    DeferredCommands() = default;
    DeferredCommands(const DeferredCommands&) = delete;
    DeferredCommands& operator=(const DeferredCommands&) = delete;
    // Retires whatever is still held.
    ~DeferredCommands();

    // The object of a redraw is its caller's CommandCompletion, or null.
    void Defer(int32_t code, RefCounted* object, void* param);
    // Hands each held command to the handler, lowest code first, and
    // forgets it, also when the handler raises (the exception goes on).
    void RunAll(const Handler& handler);
    // Retires everything held.
    void Discard();
    bool IsEmpty() const { return held_.empty(); }

private:
    struct Held {
        RefHolder<RefCounted> object;
        void* param = nullptr;
    };
    static void Retire(int32_t code, Held& held, bool superseded);

    std::map<int32_t, Held> held_;
};
