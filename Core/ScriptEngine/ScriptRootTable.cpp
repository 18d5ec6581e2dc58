/*
 * Keeps script objects alive for native owners by holding them in numbered slots that a tracer
 * callback shows to the collector. The first Add ties the table to a context, and Detach unties
 * it. ScriptRootSlot takes and gives back slots for its owner through Add and Remove.
 */
#include "Core/ScriptEngine/ScriptRootTable.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"

namespace {
constexpr const char16_t* kScriptRootTableModule = u"Core\\ScriptEngine\\ScriptRootTable";
}

ScriptRootTable::~ScriptRootTable()
{
    Detach();
}

uint32_t ScriptRootTable::Add(JSContext* context, JSObject* object)
{
    if (!context_) {
        if (!context || !JS_AddExtraGCRootsTracer(context, &ScriptRootTable::Trace, this))
            ThrowQVException(kScriptRootTableModule, __LINE__, kScriptEngineError);
        context_ = context;
    }
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        // The highest index handed out is kNoSlot - 1, so a real slot is never mistaken for none.
        if (slots_.size() >= kNoSlot)
            ThrowQVException(kScriptRootTableModule, __LINE__, kScriptEngineError);
        slots_.emplace_back();
        slot = static_cast<uint32_t>(slots_.size() - 1);
    }
    slots_[slot] = object;
    return slot;
}

void ScriptRootTable::Remove(uint32_t slot) noexcept
{
    // A freed slot holds null, so a second Remove stops here; listing its number twice would give
    // two owners one slot.
    if (slot >= slots_.size() || !slots_[slot].unbarrieredGet())
        return;
    slots_[slot] = nullptr;
    freeSlots_.push_back(slot);
}

JSObject* ScriptRootTable::Get(uint32_t slot) const noexcept
{
    return slot < slots_.size() ? slots_[slot].get() : nullptr;
}

void ScriptRootTable::Detach() noexcept
{
    // Cleared while the context lives: a slot's post barrier may still
    // have to drop its store buffer entry.
    for (JS::Heap<JSObject*>& slot : slots_)
        slot = nullptr;
    slots_.clear();
    freeSlots_.clear();
    if (context_)
        JS_RemoveExtraGCRootsTracer(context_, &ScriptRootTable::Trace, this);
    context_ = nullptr;
}

void ScriptRootTable::Trace(JSTracer* tracer, void* data)
{
    for (JS::Heap<JSObject*>& slot : static_cast<ScriptRootTable*>(data)->slots_)
        JS::TraceEdge(tracer, &slot, "script object root");
}

void ScriptRootSlot::Assign(JSContext* context, JSObject* object)
{
    // With slot 3 holding A, assigning B overwrites slot 3 and leaves the free list alone. After a
    // Detach, Get answers null and Add takes a new slot.
    if (object && slot_ != ScriptRootTable::kNoSlot && table_.Get(slot_)) {
        table_.slots_[slot_] = object;
        return;
    }
    Reset();
    if (object)
        slot_ = table_.Add(context, object);
}

void ScriptRootSlot::Reset() noexcept
{
    table_.Remove(slot_);
    slot_ = ScriptRootTable::kNoSlot;
}
