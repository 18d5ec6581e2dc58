/*
 * Makes events from a fixed table of ids, kinds and names, and raises an exception for an id that
 * is not in it.
 */
#include "Core/VirtualAssets/CEvent.h"

#include "Common/Code/QVExceptionClass.h"

namespace {
struct EventKind {
    int32_t id;
    uint32_t kind;
    const char16_t* name;
};

// The ids have gaps (5 is followed by 13), so an entry is found by comparing ids and not by
// position.
constexpr EventKind kEventTable[] = {
    {1, 0, u"onMouseDown"},  {2, 0, u"onMouseUp"},           {3, 0, u"onMouseOver"},
    {4, 0, u"onMouseOut"},   {5, 0, u"onMouseDblClick"},     {13, 0, u"onUpdate"},
    {16, 0, u"onAttach"},    {17, 0, u"onDetach"},
    {EventFactory::kOnBuffered, 0x10000001, u"onBuffered"},  {EventFactory::kOnMediaError, 0x10000008, u"onMediaError"},
};
} // namespace

// The reference added here belongs to the caller, who must Release it. Both string arguments are
// ignored, and an unknown id leaves *event unwritten.
void EventFactory::CreateEvent(int32_t eventId, const char16_t*, const char16_t*, CEvent** event)
{
    for (const EventKind& entry : kEventTable) {
        if (entry.id == eventId) {
            *event = new CEvent(entry.id, entry.kind, entry.name);
            (*event)->AddRef();
            return;
        }
    }
    ThrowQVException(u"Core\\DOM\\EventFactory", __LINE__, MakeHResult(0x80042AF9));
}
