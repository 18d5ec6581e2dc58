// Two strings sharing one buffer, each made unique on its own thread at the
// same moment: the shared buffer must still be freed exactly once.
#include "Common/Code/WideString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <cstdint>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TUVIK_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TUVIK_SANITIZED_HEAP 1
#endif
#endif

#ifdef TUVIK_SANITIZED_HEAP
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {
// Bytes the heap has handed out and not had back. Without a sanitizer this
// counts the main thread's arena only, which is where the shared buffers
// are made.
size_t HeapBytesInUse()
{
#ifdef TUVIK_SANITIZED_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// Each round both threads change their own copy of one shared buffer at
// once; answers how much the heap grew once everything is gone.
size_t HeapGrowthAfterRounds(int32_t rounds, const std::function<void(WideString&)>& change)
{
    const size_t before = HeapBytesInUse();
    {
        std::vector<WideString> mine(static_cast<size_t>(rounds));
        std::vector<WideString> theirs(static_cast<size_t>(rounds));
        for (int32_t i = 0; i < rounds; ++i) {
            const WideString shared(u"text shared by two strings");
            mine[static_cast<size_t>(i)] = shared;
            theirs[static_cast<size_t>(i)] = shared;
        }
        std::barrier inStep(2);
        std::thread other([&] {
            for (WideString& text : theirs) {
                inStep.arrive_and_wait();
                change(text);
            }
        });
        for (WideString& text : mine) {
            inStep.arrive_and_wait();
            change(text);
        }
        other.join();
    }
    const size_t after = HeapBytesInUse();
    return after > before ? after - before : 0;
}

TEST(ThreadedWideStringTest, SharersCopyingOutAtOnceStillFreeTheSharedBuffer)
{
    struct Case {
        const char* what;
        std::function<void(WideString&)> change;
    };
    const Case cases[] = {
        {"made unique", [](WideString& text) { text.MakeUnique()[0] = u'T'; }},
        {"lengthened", [](WideString& text) { text.SetLength(text.GetLength() + 3); }},
        {"shortened", [](WideString& text) { text.SetLength(4); }},
    };
    // A first thread leaves the runtime's own per-thread blocks behind.
    HeapGrowthAfterRounds(10, cases[0].change);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A leaked buffer is some 60 bytes; a few hundred bytes of slack
        // cover the runtime, not a leak of even a handful. The least of up
        // to three runs: the allocator's own growth comes and goes with the
        // machine's load, a leak is there every time. Each round waits for
        // both threads, so a loaded machine makes a run slow: a run that
        // finds nothing is not repeated.
        size_t growth = HeapGrowthAfterRounds(20000, c.change);
        for (int32_t run = 1; run < 3 && growth >= 512u; ++run)
            growth = std::min(growth, HeapGrowthAfterRounds(20000, c.change));
        EXPECT_LT(growth, 512u);
    }
}
} // namespace
