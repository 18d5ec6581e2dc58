/*
 * Checks how events are made by id and how they live and die by reference count. The rows of the
 * type table come first, since the id picks the name, the kind and the sort of event that
 * CreateEvent or CreateKeyEvent builds. Ordinary events take two untyped parameters, read as texts
 * or as numbers according to the id, while key events are filled from a KeyInputRecord. A refused
 * id raises kUnknownEvent and must leave the caller's holder or pointer empty.
 */
#include "Core/Event/EventFactory.h"
#include "Core/Event/KeyInputRecord.h"

#include "tests/support/RaisesQVException.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {
constexpr HRESULT kUnknownEvent = MakeHResult(0x80042AF9);
constexpr const char16_t* kSource = u"Core\\Event\\EventFactory";

// Counts its deletions so tests can see the last release free the event.
int g_deleted = 0;

// GetModifier answers 7 for a modifier that is down, so the expected 1 for shift and capsLock
// proves that CKeyEvent reduces a non-zero answer to 1 instead of storing it as it came.
struct FakeKeyRecord : KeyInputRecord {
    int32_t GetCategory() const override { return 0x1000000; }
    int32_t GetKind() const override { return 0x1000003; }
    char16_t GetCharacter() const override { return u'q'; }
    int32_t GetKeyCode() const override { return 81; }
    int32_t GetModifier(int32_t which) const override { return which == kShift || which == kCapsLock ? 7 : 0; }
};

TEST(EventTypeTableTest, RowsAreInIdOrderWithTheirGroups)
{
    for (int32_t id = 1; id <= kEventTypeCount; ++id) {
        const EventTypeRow* row = EventFactory::GetEventRow(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->id, id);
        EXPECT_EQ(EventFactory::GetEventId(row->name), id);
    }
    EXPECT_EQ(EventFactory::GetEventRow(0), nullptr);
    EXPECT_EQ(EventFactory::GetEventRow(22), nullptr);
    EXPECT_EQ(EventFactory::GetEventRow(-1), nullptr);
    EXPECT_EQ(EventFactory::GetEventId(u"onMouseDown"), 1);
    // Names match by exact case, and 0 is the answer for a name that is not found, which works
    // because ids start at 1.
    EXPECT_EQ(EventFactory::GetEventId(u"onmousedown"), 0);
    EXPECT_EQ(EventFactory::GetEventId(u""), 0);
}

TEST(EventFactoryTest, CommandEventCarriesItsTwoTexts)
{
    char16_t command[] = u"go";
    char16_t parameter[] = u"there";
    RefHolder<CEvent> event;
    ASSERT_TRUE(EventFactory::CreateEvent(15, command, parameter, event));
    EXPECT_EQ(event->GetName(), WideString(u"onCommand"));
    EXPECT_EQ(event->GetKind(), 0x01000004u);
    EXPECT_EQ(event->GetRefCount(), 1);
    // The event keeps copies of its own: the caller's buffers may go.
    command[0] = u'X';
    parameter[0] = u'X';
    EXPECT_EQ(WideString(event->GetParam1()), WideString(u"go"));
    EXPECT_EQ(WideString(event->GetParam2()), WideString(u"there"));
    EXPECT_EQ(event->GetTarget(), nullptr);
    RefHolder<CEvent> bare;
    // Null texts stay null in the event and are not turned into empty strings.
    EventFactory::CreateEvent(15, nullptr, nullptr, bare);
    EXPECT_EQ(bare->GetParam1(), nullptr);
    EXPECT_EQ(bare->GetParam2(), nullptr);
}

TEST(EventFactoryTest, MouseEventTakesItsPosition)
{
    RefHolder<CEvent> event;
    // For a mouse event the two pointers carry numbers, not addresses: 10 becomes x and -20
    // becomes y, so the sign must survive the cast.
    EventFactory::CreateEvent(1, reinterpret_cast<const void*>(intptr_t{10}), reinterpret_cast<const void*>(intptr_t{-20}),
                              event);
    auto* mouse = dynamic_cast<CMouseEvent*>(event.Get());
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->x, 10);
    EXPECT_EQ(mouse->y, -20);
    EXPECT_EQ(mouse->GetKind(), 0x08000001u);
    EXPECT_EQ(mouse->GetName(), WideString(u"onMouseDown"));
}

TEST(EventFactoryTest, RefusesIdsItDoesNotMakeAndEmptiesTheHolder)
{
    for (int32_t id : {6, 7, 8, 9, 12, 0, 22}) {
        RefHolder<CEvent> event;
        // The holder is filled first, so finding it empty afterwards shows that the refused call
        // cleared it.
        EventFactory::CreateEvent(13, nullptr, nullptr, event);
        EXPECT_TRUE(RaisesQVException([&] { EventFactory::CreateEvent(id, nullptr, nullptr, event); }, kUnknownEvent,
                                      kSource))
            << id;
        EXPECT_FALSE(event) << id;
    }
}

TEST(EventFactoryTest, KeyEventsOnlyFromKeyRows)
{
    FakeKeyRecord record;
    // A non-null start value lets the null check below prove that the failing call wrote to the
    // pointer. It is compared and overwritten, not used as an event.
    CEvent* event = reinterpret_cast<CEvent*>(&record);
    EXPECT_TRUE(RaisesQVException([&] { EventFactory::CreateKeyEvent(1, &record, &event); }, kUnknownEvent, kSource));
    EXPECT_EQ(event, nullptr);
    EXPECT_TRUE(RaisesQVException([&] { EventFactory::CreateKeyEvent(22, &record, &event); }, kUnknownEvent, kSource));

    // Id 8 is refused by CreateEvent above but is a key row here, so it needs this entry point and
    // a record.
    ASSERT_TRUE(EventFactory::CreateKeyEvent(8, &record, &event));
    RefHolder<CEvent> holder(event);
    // The holder has added its own reference, so this gives up the one that CreateKeyEvent handed
    // out and leaves the count at 1.
    event->Release();
    auto* key = dynamic_cast<CKeyEvent*>(event);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetName(), WideString(u"onChar"));
    EXPECT_EQ(key->GetRefCount(), 1);
    EXPECT_EQ(key->character, u'q');
    EXPECT_EQ(key->keyCode, 81);
    EXPECT_EQ(key->shift, 1);
    EXPECT_EQ(key->control, 0);
    EXPECT_EQ(key->alt, 0);
    EXPECT_EQ(key->capsLock, 1);
}

struct CountedEvent : CEvent {
    ~CountedEvent() override { ++g_deleted; }
};

TEST(EventTest, LastReleaseDeletesTheEventAndLeavesTheCallersText)
{
    char16_t command[] = u"keep";
    auto* event = new CountedEvent;
    event->SetParam1(command);
    // A new event counts 0 references: two AddRef calls make 2, the first Release answers 1 and
    // the second answers 0 and deletes.
    event->AddRef();
    event->AddRef();
    g_deleted = 0;
    EXPECT_EQ(event->Release(), 1);
    EXPECT_EQ(g_deleted, 0);
    EXPECT_EQ(event->Release(), 0);
    EXPECT_EQ(g_deleted, 1);
    EXPECT_EQ(WideString(command), WideString(u"keep"));
}
} // namespace
