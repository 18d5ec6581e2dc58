#pragma once
// One command on its way to the control thread: its number, the object it is
// about (the command holds one reference while queued) and a pass-through
// argument that nobody here owns.
#include "Core/Utility/RefCounted.h"

#include <cstdint>

struct ControlCommand {
    int32_t code = 0;
    RefHolder<RefCounted> object;
    void* data = nullptr;
};
