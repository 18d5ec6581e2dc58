/*
 * Compares a component type's registered attributes with expected rows by driving the table and a
 * live data object through each one. ExpectTypeAttributes puts the expected order together level
 * by level, then looks up each attribute by position, id and name and requires one and the same
 * accessor. Through that accessor it reads the value, takes a replacement from ChangedValue,
 * writes it, reads it back and checks what the observer recorded.
 */
#include "tests/support/AttributeTableChecks.h"

#include "Core/Utility/PublishableCreator.h"
#include "Core/VirtualAssets/AttributeTableRegistry.h"
#include "Core/VirtualAssets/Publishable.h"
#include "tests/support/RecordingObserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// A holder with a value of the attribute's type that differs from `current`.
DataValueRef ChangedValue(int32_t valueType, const DataValueRef& current)
{
    DataValueRef changed;
    switch (valueType) {
    case kAttributeFloat: changed.SetFloat(current.AsFloat() + 1.5f); break;
    case kAttributeLong: changed.SetLong(current.AsLong() + 3); break;
    case kAttributeBool: changed.SetBool(!current.AsBool()); break;
    case kAttributeString: changed.SetString(current.AsString() + WideString(u"x")); break;
    case kAttributeGuid: changed.SetGuid(Guid(1, 2, 3, current.AsGuid().IsNull() ? 4 : 5)); break;
    case kAttributeColor: changed.SetColor(Color(0.25f, 0.5f, 0.75f, 0.125f)); break;
    case kAttributeVector: changed.SetVector(Vector3(7.0f, -8.0f, 9.5f)); break;
    case kAttributeRotation: changed.SetRotation(EulerRotation(0.5f, 1.0f, -1.5f)); break;
    default: ADD_FAILURE() << "unknown value type " << valueType;
    }
    return changed;
}

std::string Lowered(const char* name)
{
    std::string key(name);
    // Only the ASCII capitals are shifted, by 32, so 'P' (80) becomes 'p' (112) whatever the
    // locale.
    std::transform(key.begin(), key.end(), key.begin(), [](char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; });
    return key;
}

} // namespace

const std::vector<ExpectedAttribute>& AssetAttributeRows()
{
    static const std::vector<ExpectedAttribute> rows = {
        {22, "Active", kAttributeBool},      {23, "Name", kAttributeString},   {24, "TimeIndependent", kAttributeBool},
        {25, "ContextGuid", kAttributeGuid}, {26, "PingPong", kAttributeBool}, {27, "JumpTime", kAttributeFloat},
        {28, "JumpTo", kAttributeFloat},     {29, "ContextType", kAttributeLong}, {30, "Priority", kAttributeLong},
    };
    return rows;
}

const std::vector<ExpectedAttribute>& NodeAttributeRows()
{
    static const std::vector<ExpectedAttribute> rows = {
        {32, "Position", kAttributeVector}, {33, "Rotation", kAttributeRotation}, {34, "Scale", kAttributeVector},
        {35, "Pivot", kAttributeVector},    {36, "Clickable", kAttributeBool},
    };
    return rows;
}

void ExpectTypeAttributes(uint32_t typeCode, bool isNode, const std::vector<ExpectedAttribute>& rows)
{
    std::unique_ptr<Publishable> data(PublishableCreatorRegistry::Create(typeCode));
    std::unique_ptr<AttributeTable> table(AttributeTableRegistry::Create(typeCode));
    // A failed ASSERT leaves only this function, which keeps the dereferences below from running
    // on null; the calling test goes on.
    ASSERT_TRUE(data) << std::hex << typeCode;
    ASSERT_TRUE(table) << std::hex << typeCode;
    EXPECT_EQ(data->GetTypeCode(), typeCode);

    // The vector's order is the expected table order, since its index serves as the table position
    // below.
    std::vector<ExpectedAttribute> all = AssetAttributeRows();
    if (isNode)
        all.insert(all.end(), NodeAttributeRows().begin(), NodeAttributeRows().end());
    std::vector<ExpectedAttribute> own = rows;
    // Only the type's own rows are sorted, so a caller may list them in any order while the
    // inherited levels stay in front.
    std::sort(own.begin(), own.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    all.insert(all.end(), own.begin(), own.end());

    ASSERT_EQ(table->GetCount(), static_cast<int32_t>(all.size()));
    int32_t untouched = -99;
    // One past the end and -1 must both give null and leave the id argument alone, which the -99
    // put there beforehand shows.
    EXPECT_EQ(table->GetByIndex(data.get(), table->GetCount(), untouched), nullptr);
    EXPECT_EQ(table->GetByIndex(data.get(), -1, untouched), nullptr);
    EXPECT_EQ(untouched, -99);

    RecordingObserver observer;
    data->SetObserver(&observer);
    for (size_t position = 0; position < all.size(); ++position) {
        const ExpectedAttribute& row = all[position];
        SCOPED_TRACE(row.name);
        int32_t id = 0;
        AttributeAccessor* byIndex = table->GetByIndex(data.get(), static_cast<int32_t>(position), id);
        ASSERT_TRUE(byIndex);
        EXPECT_EQ(id, row.id);
        AttributeAccessor* byId = table->FindById(data.get(), row.id);
        ASSERT_EQ(byId, byIndex);
        EXPECT_EQ(table->FindByName(data.get(), Lowered(row.name).c_str()), byId);
        // The lookup matches lower-case keys only: "PingPong" must find nothing, while a row
        // registered wholly in lower case is found by its own spelling.
        EXPECT_EQ(table->FindByName(data.get(), row.name), Lowered(row.name) == row.name ? byId : nullptr);
        EXPECT_EQ(byId->GetTypeCode(), row.valueType);

        DataValueRef before;
        byId->GetValue(before);
        const DataValueRef changed = ChangedValue(row.valueType, before);
        // Calls left from the previous row are dropped, so what is counted below comes from this
        // one SetValue.
        observer.calls.clear();
        byId->SetValue(changed);
        DataValueRef after;
        byId->GetValue(after);
        EXPECT_TRUE(after.Equals(changed));
        const bool sharedValue = row.valueType == kAttributeColor || row.valueType == kAttributeVector ||
                                 row.valueType == kAttributeRotation;
        // Shared values change in place: the setter sees its own object.
        if (sharedValue || row.silent) {
            EXPECT_TRUE(observer.calls.empty());
        } else {
            // An ASSERT, because the next line reads the first recorded call.
            ASSERT_EQ(observer.calls.size(), 1u);
            EXPECT_EQ(observer.calls[0].id, row.id);
        }
    }
}
