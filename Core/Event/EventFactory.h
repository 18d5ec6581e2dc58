#pragma once
// Makes events from the event type table. Raises 0x80042AF9 (source
// "Core\Event\EventFactory") for an id outside the table or of a kind the
// called function does not make: load events are never made here, key
// events only by CreateKeyEvent.
#include "Core/Event/CEvent.h"
#include "Core/Event/EventTypeTable.h"

#include <cstdint>

class KeyInputRecord;

namespace EventFactory {
constexpr int32_t kOnMouseDown = 1;
constexpr int32_t kOnMouseUp = 2;
constexpr int32_t kOnMouseOver = 3;
constexpr int32_t kOnMouseOut = 4;
constexpr int32_t kOnMouseDblClick = 5;
constexpr int32_t kOnUpdate = 13;
constexpr int32_t kOnCommand = 15;
constexpr int32_t kOnAttach = 16;
constexpr int32_t kOnDetach = 17;
constexpr int32_t kOnBuffered = 18;
constexpr int32_t kOnConnect = 19;
constexpr int32_t kOnMediaComplete = 20;
constexpr int32_t kOnMediaError = 21;

// The row of the id, or null.
const EventTypeRow* GetEventRow(int32_t id);
// General and media events carry p1 and p2 as their two texts; mouse events
// take them as x and y. `out` is emptied first and holds the one reference.
bool CreateEvent(int32_t id, const void* p1, const void* p2, RefHolder<CEvent>& out);
// As above, handing the caller the event's one reference.
void CreateEvent(int32_t id, const void* p1, const void* p2, CEvent** out);
bool CreateKeyEvent(int32_t id, const KeyInputRecord* record, CEvent** out);
// The id of the first row named exactly `name`; 0 when none.
int32_t GetEventId(const WideString& name);
} // namespace EventFactory
