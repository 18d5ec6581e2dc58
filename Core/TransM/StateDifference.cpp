/*
 * Takes a full snapshot of an object's attributes and parameters, and compares two such snapshots.
 * Attributes come through the table registered for the type code, parameters straight from the
 * object. A comparison with a new object builds that object first and then takes the same path as
 * one between two given objects.
 */
#include "Core/TransM/StateDifference.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Utility/PublishableCreator.h"
#include "Core/VirtualAssets/AttributeTable.h"
#include "Core/VirtualAssets/AttributeTableRegistry.h"
#include "Core/VirtualAssets/Publishable.h"

#include <memory>

namespace {
constexpr const char16_t* kStateDifferenceSource = u"Core\\TransM\\Transmogrifier";
} // namespace

MementoDiffState ReadState(uint32_t typeCode, Publishable& object)
{
    MementoDiffState state;
    // A type without a table is no error here: its attributes are left out and the parameters are
    // still read.
    std::unique_ptr<AttributeTable> table(AttributeTableRegistry::Create(typeCode, nullptr));
    if (table) {
        for (int32_t i = 0, count = table->GetCount(); i < count; ++i) {
            int32_t id = 0;
            // An index that yields no id, or an id without a value, is left out of the snapshot,
            // so the comparison sees it as absent.
            if (!table->GetByIndex(&object, i, id))
                continue;
            DataValueRef value;
            if (GetAttributeValue(*table, &object, id, value))
                state.SetValue(id, value);
        }
    }
    for (const auto& [name, parameter] : object.GetParameters())
        state.SetParameter(name, parameter);
    return state;
}

MementoDiffState StateDifference(Publishable& object, Publishable& reference)
{
    if (object.GetTypeCode() != reference.GetTypeCode())
        ThrowQVException(kStateDifferenceSource, 1570, E_FAIL);
    const MementoDiffState mine = ReadState(object.GetTypeCode(), object);
    const MementoDiffState theirs = ReadState(reference.GetTypeCode(), reference);
    MementoDiffState difference;
    // The direction matters: the result holds this object's values, not those of the reference.
    mine.Diff(theirs, difference);
    return difference;
}

MementoDiffState StateDifferenceFromNew(Publishable& object)
{
    std::unique_ptr<Publishable> fresh(PublishableCreatorRegistry::Create(object.GetTypeCode(), nullptr));
    // Without a creator for the type there is nothing to compare with, so this raises E_FAIL
    // instead of returning an empty difference.
    if (!fresh)
        ThrowQVException(kStateDifferenceSource, 1570, E_FAIL);
    return StateDifference(object, *fresh);
}
