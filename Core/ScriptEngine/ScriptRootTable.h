#pragma once
// The roots of one script world's native objects: a table of heap slots
// with a free list, traced by one callback in major collections. Minor
// collections skip the callback: a slot that points into the nursery is in
// the store buffer (JS::Heap's post barrier), so their cost does not grow
// with the number of live objects. A slot is cleared before its object can
// be finalised (the object is rooted until then); moves update the slots
// as the collector traces or sweeps the store buffer.
#include "Core/ScriptEngine/SpiderMonkey.h"

#include <cstdint>
#include <deque>
#include <vector>

class ScriptRootTable {
public:
    static constexpr uint32_t kNoSlot = UINT32_MAX;

    ScriptRootTable() = default;
    ~ScriptRootTable();
    ScriptRootTable(const ScriptRootTable&) = delete;
    ScriptRootTable& operator=(const ScriptRootTable&) = delete;

    // Registers the tracer with the context's collector on first use;
    // raises 0x80043C8D when the engine refuses.
    uint32_t Add(JSContext* context, JSObject* object);
    // Clears the slot and frees it; kNoSlot and unknown slots do nothing.
    void Remove(uint32_t slot) noexcept;
    // The object a slot in use holds, or null.
    JSObject* Get(uint32_t slot) const noexcept;
    // Clears every slot and unregisters the tracer (the world's teardown,
    // once no native object of it is left).
    void Detach() noexcept;
    size_t GetLiveCount() const noexcept { return slots_.size() - freeSlots_.size(); }

private:
    friend class ScriptRootSlot;
    static void Trace(JSTracer* tracer, void* data);

    JSContext* context_ = nullptr;
    // A deque: slots never move, so the store buffer's addresses stay valid.
    std::deque<JS::Heap<JSObject*>> slots_;
    std::vector<uint32_t> freeSlots_;
};

// One slot of a table held for a native owner: released when reassigned,
// reset or destroyed. The table must outlive it.
class ScriptRootSlot {
public:
    explicit ScriptRootSlot(ScriptRootTable& table) noexcept : table_(table) {}
    ~ScriptRootSlot() { Reset(); }
    ScriptRootSlot(const ScriptRootSlot&) = delete;
    ScriptRootSlot& operator=(const ScriptRootSlot&) = delete;

    // Roots the object (null: releases the slot).
    void Assign(JSContext* context, JSObject* object);
    void Reset() noexcept;
    JSObject* Get() const noexcept { return table_.Get(slot_); }

private:
    ScriptRootTable& table_;
    uint32_t slot_ = ScriptRootTable::kNoSlot;
};
