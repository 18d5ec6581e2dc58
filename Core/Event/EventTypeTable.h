#pragma once
// The fixed table of event types: id, kind mask and handler name. The high
// byte of the kind mask is the kind group.
#include <cstdint>

struct EventTypeRow {
    int32_t id;
    uint32_t kind;
    const char16_t* name;
};

namespace EventKindGroup {
constexpr uint32_t kGeneral = 0x01;
constexpr uint32_t kLoad = 0x02;
constexpr uint32_t kKey = 0x04;
constexpr uint32_t kMouse = 0x08;
constexpr uint32_t kMedia = 0x10;
} // namespace EventKindGroup

constexpr uint32_t KindGroupOf(uint32_t kind) noexcept { return kind >> 24; }

constexpr int32_t kEventTypeCount = 21;
extern const EventTypeRow EventTypeTable[kEventTypeCount];
