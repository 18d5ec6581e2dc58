// Attribute tables used by two threads at once, as two players' control
// threads (or a control thread and a host's synchronous load) use them.
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableCreator.h"
#include "Core/VirtualAssets/AttributeTableRegistry.h"
#include "Core/VirtualAssets/BaseAttributeTables.h"
#include "tests/support/RaisesQVException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <memory>
#include <thread>

namespace {
constexpr int32_t kJumpTimeId = 27;
constexpr int32_t kPriorityId = 30;
constexpr int32_t kPositionId = 32;

// What one thread found wrong with its own data object.
struct Strays {
    int32_t typed = 0;
    int32_t held = 0;
    int32_t vector = 0;
};

// Makes and drops a table of the type for every write, and checks after
// each write that the value reached this thread's own data object.
Strays WriteOwnObject(uint32_t typeCode, Publishable& mine, int32_t first, int32_t rounds, std::barrier<>& start)
{
    Strays strays;
    start.arrive_and_wait();
    for (int32_t i = 0; i < rounds; ++i) {
        const int32_t value = first + i;
        std::unique_ptr<AttributeTable> table(AttributeTableRegistry::Create(typeCode));
        if (!table)
            return strays;
        int32_t read = 0;
        if (!table->SetLong(kPriorityId, &mine, value) || mine.GetPriority() != value ||
            !table->GetLong(kPriorityId, &mine, read) || read != value)
            ++strays.typed;

        DataValueRef holder;
        holder.SetFloat(static_cast<float>(value));
        if (!SetAttributeValue(*table, &mine, kJumpTimeId, holder) ||
            mine.GetJumpTime() != static_cast<float>(value))
            ++strays.held;

        SharedVector position;
        if (!table->GetVector(kPositionId, &mine, position) ||
            position.Get() != static_cast<NodePublishable&>(mine).GetPosition().Get())
            ++strays.vector;
    }
    return strays;
}

TEST(ThreadedAttributeTablesTest, TwoThreadsMakingTablesWriteOnlyTheirOwnDataObjects)
{
    constexpr int32_t kRounds = 20000;
    struct Case {
        const char* what;
        uint32_t typeCode;
    };
    const Case cases[] = {{"one type on both threads", kTypeModel}, {"a type each", kTypeCamera}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Publishable> first(PublishableCreatorRegistry::Create(kTypeModel));
        std::unique_ptr<Publishable> second(PublishableCreatorRegistry::Create(c.typeCode));
        ASSERT_TRUE(first && second);
        std::barrier start(2);
        Strays firstStrays;
        Strays secondStrays;
        std::thread other([&] { secondStrays = WriteOwnObject(c.typeCode, *second, 1000000, kRounds, start); });
        firstStrays = WriteOwnObject(kTypeModel, *first, 0, kRounds, start);
        other.join();

        EXPECT_EQ(firstStrays.typed, 0);
        EXPECT_EQ(firstStrays.held, 0);
        EXPECT_EQ(firstStrays.vector, 0);
        EXPECT_EQ(secondStrays.typed, 0);
        EXPECT_EQ(secondStrays.held, 0);
        EXPECT_EQ(secondStrays.vector, 0);
        EXPECT_EQ(first->GetPriority(), kRounds - 1);
        EXPECT_EQ(second->GetPriority(), 1000000 + kRounds - 1);
    }
}

TEST(ThreadedAttributeTablesTest, EachThreadBindsTheSharedAccessorForItself)
{
    NodeAttributeTable table;
    NodePublishable mine(kTypeGroup);
    NodePublishable theirs(kTypeGroup);
    std::barrier step(2);

    AttributeAccessor* accessor = table.FindById(&mine, kPriorityId);
    ASSERT_NE(accessor, nullptr);
    std::thread other([&] {
        // Never bound on this thread: it reaches no one's data object.
        EXPECT_FALSE(accessor->IsBound());
        EXPECT_TRUE(RaisesQVException([&] { accessor->GetLong()->Set(7); }, E_FAIL,
                                      u"..\\..\\Common\\Code\\AttributeBase"));
        EXPECT_EQ(table.FindById(&theirs, kPriorityId), accessor);
        step.arrive_and_wait(); // bound here to theirs
        step.arrive_and_wait(); // the first thread has written
        accessor->GetLong()->Set(2);
    });
    step.arrive_and_wait();
    accessor->GetLong()->Set(1);
    step.arrive_and_wait();
    other.join();
    EXPECT_EQ(mine.GetPriority(), 1);
    EXPECT_EQ(theirs.GetPriority(), 2);

    // A clone keeps the binding its source has on the thread that made it.
    std::unique_ptr<AttributeAccessor> clone(accessor->Clone());
    std::thread([&] { clone->GetLong()->Set(3); }).join();
    EXPECT_EQ(mine.GetPriority(), 3);
}
} // namespace
