/*
 * Checks the queue of deferred commands by what becomes of the objects handed to it. Tracked
 * records count themselves while alive, so a freed one shows in the test's counter, and
 * completions are polled without waiting, so a released caller shows in the outcome. The first
 * test covers replacement and the running order, the second a handler that throws, followed by a
 * discard.
 */
#include "Core/Player/DeferredCommands.h"

#include "Core/Controller/CommandCompletion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <vector>

namespace {
// Counts how many of its kind are alive, so a retired or dropped record
// shows as freed.
struct TrackedRecord : RefCounted {
    explicit TrackedRecord(int32_t& live) : live_(live) { ++live_; }
    ~TrackedRecord() override { --live_; }
    // A reference to the test's counter, which has to outlive the record. The tests declare the
    // counter before the queue, so the queue and what it still holds go first.
    int32_t& live_;
};

using Outcome = CommandCompletion::Outcome;

// What the completion says without waiting.
Outcome OutcomeOf(const RefHolder<CommandCompletion>& completion)
{
    return completion->Wait(std::chrono::milliseconds::zero());
}

struct Ran {
    int32_t code;
    RefCounted* object;
    void* param;
};

TEST(DeferredCommandsTest, ANewerCommandRetiresTheOlderOfItsKind)
{
    int32_t live = 0;
    // The test keeps its own hold on both completions, so their outcomes can still be read after
    // the queue has let go of them.
    RefHolder<CommandCompletion> firstRedraw(new CommandCompletion);
    RefHolder<CommandCompletion> secondRedraw(new CommandCompletion);
    // The test keeps no hold on the records, so the queue's release is what frees them.
    auto* firstResize = new TrackedRecord(live);
    auto* secondResize = new TrackedRecord(live);
    DeferredCommands deferred;
    deferred.Defer(DeferredCommands::kResize, firstResize, nullptr);
    deferred.Defer(DeferredCommands::kRedraw, firstRedraw.Get(), nullptr);
    deferred.Defer(DeferredCommands::kResize, secondResize, nullptr);
    deferred.Defer(DeferredCommands::kRedraw, secondRedraw.Get(), nullptr);

    EXPECT_EQ(live, 1) << "the first resize's record is freed";
    EXPECT_EQ(OutcomeOf(firstRedraw), Outcome::kDone) << "the retired redraw releases its caller";
    EXPECT_EQ(OutcomeOf(secondRedraw), Outcome::kPending);

    std::vector<Ran> ran;
    deferred.RunAll([&](int32_t code, RefCounted* object, void* param) { ran.push_back({code, object, param}); });
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[0].code, DeferredCommands::kRedraw) << "redraw runs before resize";
    EXPECT_EQ(ran[0].object, secondRedraw.Get());
    EXPECT_EQ(ran[1].code, DeferredCommands::kResize);
    // The record has been freed by now, so the pointers are compared but must not be followed.
    EXPECT_EQ(ran[1].object, secondResize);
    EXPECT_TRUE(deferred.IsEmpty());
    EXPECT_EQ(live, 0) << "a run command's record goes with it";
    EXPECT_EQ(OutcomeOf(secondRedraw), Outcome::kPending) << "running is the handler's business, not a retirement";
}

TEST(DeferredCommandsTest, AFailingCommandIsForgottenAndDiscardReleasesEveryone)
{
    int32_t live = 0;
    RefHolder<CommandCompletion> redraw(new CommandCompletion);
    DeferredCommands deferred;
    deferred.Defer(DeferredCommands::kRedraw, nullptr, nullptr);
    deferred.Defer(DeferredCommands::kResize, new TrackedRecord(live), nullptr);
    // The throw comes at the redraw, which runs first, so RunAll ends there and the resize stays
    // queued.
    EXPECT_THROW(deferred.RunAll([](int32_t, RefCounted*, void*) { throw std::runtime_error("fails"); }),
                 std::runtime_error);
    EXPECT_FALSE(deferred.IsEmpty()) << "the resize was not reached";

    deferred.Defer(DeferredCommands::kRedraw, redraw.Get(), nullptr);
    // Discarding tells a waiting caller kDropped, while a redraw replaced by a newer one tells it
    // kDone.
    deferred.Discard();
    EXPECT_TRUE(deferred.IsEmpty());
    EXPECT_EQ(live, 0);
    EXPECT_EQ(OutcomeOf(redraw), Outcome::kDropped) << "a discarded redraw never leaves its caller waiting";
}
} // namespace
