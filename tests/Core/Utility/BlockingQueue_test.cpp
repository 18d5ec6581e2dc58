/*
 * Checks a bounded first-in, first-out queue that passes commands between threads. When it is
 * full, a non-blocking queue refuses a command at once, while a blocking one makes the producer
 * wait for a dequeue. After close, enqueue returns false, for waiting producers too, and dequeue
 * hands out what is left before it throws CThreadException, which consumers can take as their
 * signal to stop. A command counts as delivered only if its enqueue came back true.
 */
#include "Core/Utility/BlockingQueue.h"

#include "Common/Code/TuvikException.h"
#include "tests/support/TestPrinters.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

ControlCommand Command(int32_t code)
{
    return ControlCommand{code, RefHolder<RefCounted>(), nullptr};
}

// Returns the message dequeue throws, or a marker text if it got a command. A blocking queue that
// is open and empty would make this wait, so callers close the queue first or run it on a thread
// that a later close releases.
WideString DequeueError(CBlockingQueue& queue)
{
    try {
        queue.dequeue();
    } catch (const CThreadException& error) {
        return WideString(error.GetMessage());
    }
    return WideString(u"(no error)");
}

class Counted : public RefCounted {};

TEST(BlockingQueueTest, NonBlockingQueueRefusesAtCapacityAndKeepsOrder)
{
    constexpr int32_t kCapacity = 1000;
    CBlockingQueue queue(kCapacity, false);
    for (int32_t code = 0; code < kCapacity; ++code)
        ASSERT_TRUE(queue.enqueue(Command(code)));
    EXPECT_EQ(queue.size(), static_cast<uint32_t>(kCapacity));

    // A refused command stays with the caller, its reference intact.
    RefHolder<Counted> object(new Counted);
    ControlCommand refused{-1, RefHolder<RefCounted>(object.Get()), &queue};
    EXPECT_FALSE(queue.enqueue(std::move(refused)));
    EXPECT_EQ(refused.object.Get(), object.Get());
    // One reference belongs to object and one to refused. A count of 3 would mean the queue kept a
    // copy, a count of 1 that the caller's reference was lost.
    EXPECT_EQ(object->GetRefCount(), 2);

    // The queue is still usable.
    EXPECT_EQ(queue.dequeue().code, 0);
    // The one dequeue freed one slot, so command 1000 fits in behind 1 to 999.
    EXPECT_TRUE(queue.enqueue(Command(kCapacity)));
    for (int32_t code = 1; code <= kCapacity; ++code)
        ASSERT_EQ(queue.dequeue().code, code);
    EXPECT_EQ(queue.size(), 0u);
}

TEST(BlockingQueueTest, ClosedQueueRefusesButHandsOutWhatItHolds)
{
    for (const bool blocking : {false, true}) {
        SCOPED_TRACE(blocking ? "blocking" : "non-blocking");
        CBlockingQueue queue(2, blocking);
        ASSERT_TRUE(queue.enqueue(Command(1)));
        queue.close();
        EXPECT_FALSE(queue.enqueue(Command(2)));
        EXPECT_EQ(queue.dequeue().code, 1);
        EXPECT_EQ(DequeueError(queue), WideString(u"CBlockingQueue.dequeue: finished."));
        // Asking again must throw again: the finished state lasts and is not used up by the first
        // exception.
        EXPECT_EQ(DequeueError(queue), WideString(u"CBlockingQueue.dequeue: finished."));
    }
}

TEST(ThreadedBlockingQueueTest, FullBlockingQueueMakesTheProducerWaitForADequeue)
{
    CBlockingQueue queue(2, true);
    std::atomic<int> accepted{0};
    std::atomic<bool> refused{false};
    std::thread producer([&] {
        for (int32_t code = 1; code <= 3; ++code) {
            if (queue.enqueue(Command(code)))
                accepted.fetch_add(1);
            else
                refused = true;
        }
    });
    // Two commands fill the queue, so the producer is now in its third enqueue or about to enter
    // it.
    ASSERT_TRUE(WaitUntil([&] { return accepted.load() == 2; }));
    // Gives the producer a chance to overrun the limit before the counts are read, without
    // guaranteeing that it runs.
    std::this_thread::yield();
    EXPECT_EQ(queue.size(), 2u);
    EXPECT_EQ(accepted.load(), 2); // the third waits
    EXPECT_FALSE(refused.load());

    EXPECT_EQ(queue.dequeue().code, 1);
    // Joining before the dequeue above would hang, because the producer cannot finish until a slot
    // is free.
    producer.join();
    EXPECT_EQ(accepted.load(), 3);
    EXPECT_EQ(queue.dequeue().code, 2);
    EXPECT_EQ(queue.dequeue().code, 3);
}

TEST(ThreadedBlockingQueueTest, CloseReleasesWaitingConsumersAndProducers)
{
    CBlockingQueue empty(4, true);
    CBlockingQueue full(1, true);
    ASSERT_TRUE(full.enqueue(Command(0)));
    std::atomic<int> started{0};
    std::atomic<int> finishedConsumers{0};
    std::atomic<int> refusedProducers{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back([&] {
            started.fetch_add(1);
            if (DequeueError(empty) == WideString(u"CBlockingQueue.dequeue: finished."))
                finishedConsumers.fetch_add(1);
        });
        threads.emplace_back([&] {
            started.fetch_add(1);
            if (!full.enqueue(Command(1)))
                refusedProducers.fetch_add(1);
        });
    }
    // Give them the chance to wait, so that close has sleepers to wake; the
    // outcome is the same either way.
    ASSERT_TRUE(WaitUntil([&] { return started.load() == 4; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    empty.close();
    full.close();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(finishedConsumers.load(), 2);
    EXPECT_EQ(refusedProducers.load(), 2);
    // The refused commands left nothing behind, and the one queued before close can still be
    // taken.
    EXPECT_EQ(full.dequeue().code, 0);
}

TEST(ThreadedBlockingQueueTest, ManyProducersAndConsumersLoseAndReorderNothing)
{
    // A code carries its producer and its place in that producer's sequence: producer 2, sequence
    // 7 posts 2 * 500 + 7 = 1007, and 1007 / 500 gives 2 again. The codes run from 0 to 1999
    // without repeats.
    constexpr int32_t kProducers = 4;
    constexpr int32_t kPerProducer = 500;
    CBlockingQueue queue(8, true);

    std::vector<std::thread> producers;
    for (int32_t producer = 0; producer < kProducers; ++producer)
        producers.emplace_back([&queue, producer] {
            for (int32_t sequence = 0; sequence < kPerProducer; ++sequence)
                queue.enqueue(Command(producer * kPerProducer + sequence));
        });

    constexpr int kConsumers = 3;
    // Each consumer appends to a vector of its own, so no lock is needed. The outer vector gets
    // its full size before the threads start, because growing it later would invalidate their
    // references.
    std::vector<std::vector<int32_t>> taken(kConsumers);
    std::vector<std::thread> consumers;
    for (int consumer = 0; consumer < kConsumers; ++consumer)
        consumers.emplace_back([&queue, &mine = taken[consumer]] {
            try {
                while (true)
                    mine.push_back(queue.dequeue().code);
            } catch (const CThreadException&) {
                // closed and drained
            }
        });

    for (std::thread& producer : producers)
        producer.join();
    // Close comes after the producers are joined, or some of their commands would be refused. The
    // consumers then drain the rest and leave through the exception.
    queue.close();
    for (std::thread& consumer : consumers)
        consumer.join();

    std::vector<int32_t> all;
    for (const std::vector<int32_t>& mine : taken) {
        // Each consumer sees every producer's commands in the order posted.
        std::vector<int32_t> last(kProducers, -1);
        // Order can be checked only within one consumer, since the vectors do not say how the
        // threads' dequeues interleaved. Starting last at -1 lets code 0 pass.
        for (const int32_t code : mine) {
            EXPECT_GT(code, last[code / kPerProducer]);
            last[code / kPerProducer] = code;
        }
        all.insert(all.end(), mine.begin(), mine.end());
    }
    // Once sorted, the right total with all[i] == i shows that no command was lost or delivered
    // twice.
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), static_cast<size_t>(kProducers * kPerProducer));
    for (int32_t i = 0; i < kProducers * kPerProducer; ++i)
        ASSERT_EQ(all[i], i);
}

} // namespace
