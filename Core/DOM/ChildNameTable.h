#pragma once
// The names under which a component's script object publishes its
// children, in the order they were first published. A name is put on the
// object only when a script asks for it; the names published before it go
// on first, holding the object itself in place of their child until they
// are asked for, so the object's keys keep the order they came in without
// a child's object being made for each. The table only keeps the books:
// its owner defines and deletes the properties.
#include "Common/Code/WideString.h"
#include "Core/Utility/PositionIndex.h"
#include "Core/VirtualAssets/VAssetRef.h"

#include <cstdint>
#include <string_view>
#include <vector>

class VAsset;

class ChildNameTable {
public:
    enum class State : uint8_t {
        // Not on the object yet.
        Held,
        // On the object, holding the object itself until asked for.
        Standing,
        // On the object, holding the child's object.
        Defined,
    };
    static constexpr size_t kNone = static_cast<size_t>(-1);

    // A name already published keeps its place and names the newer child;
    // answers its state before (Held for a new name).
    State Publish(const WideString& name, VAsset& child);
    // The name leaves the table; answers whether it was on the object.
    bool Withdraw(std::u16string_view name);
    // The name's position, or kNone.
    size_t Find(std::u16string_view name) const;
    const WideString& NameAt(size_t position) const { return slots_[position].name; }
    VAsset* ChildAt(size_t position) const { return slots_[position].child.Get(); }
    State StateAt(size_t position) const { return slots_[position].state; }
    void SetState(size_t position, State state);
    // Whether some name is not yet on the object, or stands in for its child.
    bool HasUnsettled() const noexcept { return firstHeld_ < slots_.size() || standing_ != 0; }
    // Puts the held names up to the position (all: kNone) on the object, in
    // order: `stand` defines each as a stand-in and answers whether the
    // object took it.
    template <typename Stand>
    void ReleaseThrough(size_t position, Stand stand)
    {
        const size_t end = position == kNone ? slots_.size() : position + 1;
        while (firstHeld_ < end && firstHeld_ < slots_.size()) {
            Slot& slot = slots_[firstHeld_++];
            if (!slot.listed || slot.state != State::Held)
                continue;
            // A name the object refuses is left to what holds it.
            SetState(firstHeld_ - 1, stand(slot.name) ? State::Standing : State::Defined);
        }
    }

private:
    struct Slot {
        WideString name;
        VAssetRef child;
        State state = State::Held;
        // False once withdrawn.
        bool listed = true;
    };
    void Forget(size_t position);
    void Compact();

    std::vector<Slot> slots_;
    // The listed slots by name; the names stay in the slots.
    PositionIndex positions_;
    // Every slot before it is on the object or withdrawn.
    size_t firstHeld_ = 0;
    size_t standing_ = 0;
};
