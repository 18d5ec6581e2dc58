/*
 * Turns an event id into a filled event object. The id's table row decides by its kind which class
 * is built and how the two untyped pointers are read, and Describe then copies the row's id, kind
 * and name into the event. An id that does not fit ends in an exception, so the functions
 * returning bool only ever return true. GetEventId goes the other way, from name to id.
 */
#include "Core/Event/EventFactory.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Event/KeyInputRecord.h"

#include <memory>

namespace {
constexpr const char16_t* kEventFactorySource = u"Core\\Event\\EventFactory";
constexpr HRESULT kUnknownEvent = MakeHResult(0x80042AF9);

void Describe(CEvent& event, const EventTypeRow& row)
{
    event.SetId(row.id);
    event.SetKind(row.kind);
    event.SetName(row.name);
}

// The pointer itself carries the number and is never dereferenced. Only the low 32 bits are kept,
// so a coordinate of -5 widened to a 64-bit pointer comes back as -5.
int32_t PointerToInt(const void* value) noexcept
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(value));
}
} // namespace

const EventTypeRow* EventFactory::GetEventRow(int32_t id)
{
    if (id < 1 || id > kEventTypeCount)
        return nullptr;
    const EventTypeRow& row = EventTypeTable[id - 1];
    // Position and id must agree: id 5 is looked up at index 4 and accepted only if that row says
    // 5.
    return row.id == id ? &row : nullptr;
}

bool EventFactory::CreateEvent(int32_t id, const void* p1, const void* p2, RefHolder<CEvent>& out)
{
    // Emptied before anything can throw, so a failed call does not leave the previous event in
    // out.
    out.Release();
    const EventTypeRow* row = GetEventRow(id);
    std::unique_ptr<CEvent> event;
    if (row) {
        switch (KindGroupOf(row->kind)) {
        case EventKindGroup::kGeneral:
        case EventKindGroup::kMedia:
            event = std::make_unique<CEvent>();
            event->SetParam1(static_cast<const char16_t*>(p1));
            event->SetParam2(static_cast<const char16_t*>(p2));
            break;
        case EventKindGroup::kMouse: {
            auto mouse = std::make_unique<CMouseEvent>();
            mouse->x = PointerToInt(p1);
            mouse->y = PointerToInt(p2);
            event = std::move(mouse);
            break;
        }
        // Key events and the remaining kinds leave event null and so reach the same throw as an
        // unknown id.
        default:
            break;
        }
    }
    if (!event)
        ThrowQVException(kEventFactorySource, 161, kUnknownEvent);
    Describe(*event, *row);
    out = event.release();
    return true;
}

void EventFactory::CreateEvent(int32_t id, const void* p1, const void* p2, CEvent** out)
{
    *out = nullptr;
    RefHolder<CEvent> holder;
    CreateEvent(id, p1, p2, holder);
    *out = holder.Detach();
}

bool EventFactory::CreateKeyEvent(int32_t id, const KeyInputRecord* record, CEvent** out)
{
    *out = nullptr;
    const EventTypeRow* row = GetEventRow(id);
    if (!row || KindGroupOf(row->kind) != EventKindGroup::kKey || !record)
        ThrowQVException(kEventFactorySource, 211, kUnknownEvent);
    auto event = std::make_unique<CKeyEvent>();
    event->character = record->GetCharacter();
    event->keyCode = record->GetKeyCode();
    // Any nonzero modifier value is stored as 1, which keeps the flags to 0 or 1.
    event->shift = record->GetModifier(KeyInputRecord::kShift) != 0 ? 1 : 0;
    event->control = record->GetModifier(KeyInputRecord::kControl) != 0 ? 1 : 0;
    event->alt = record->GetModifier(KeyInputRecord::kAlt) != 0 ? 1 : 0;
    event->capsLock = record->GetModifier(KeyInputRecord::kCapsLock) != 0 ? 1 : 0;
    Describe(*event, *row);
    // No holder is involved here, so the reference the caller receives is added by hand.
    event->AddRef();
    *out = event.release();
    return true;
}

int32_t EventFactory::GetEventId(const WideString& name)
{
    for (const EventTypeRow& row : EventTypeTable) {
        if (name.EqualsText(row.name))
            return row.id;
    }
    // No event can have id 0, because GetEventRow refuses ids below 1.
    return 0;
}
