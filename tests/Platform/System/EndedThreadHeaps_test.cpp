#include "Platform/System/EndedThreadHeaps.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr size_t kBlocks = 20000;

// What a block made on another thread holds, so a block that went back to
// the heap too early shows as changed.
unsigned char Pattern(size_t block, size_t at) { return static_cast<unsigned char>(block * 31 + at * 7 + 1); }

struct Heap {
    void* (*allocate)(size_t);
    void (*release)(void*);
};

// Blocks of several sizes, filled on a thread that has ended when this
// returns.
std::vector<unsigned char*> FillOnEndedThread(const Heap& heap)
{
    std::vector<unsigned char*> blocks(kBlocks);
    std::thread maker([&] {
        for (size_t i = 0; i < kBlocks; ++i) {
            const size_t size = 16 + (i % 9) * 24;
            auto* block = static_cast<unsigned char*>(heap.allocate(size));
            for (size_t at = 0; at < size; ++at)
                block[at] = Pattern(i, at);
            blocks[i] = block;
        }
    });
    maker.join();
    return blocks;
}

void ExpectIntactThenRelease(const Heap& heap, std::vector<unsigned char*>& blocks)
{
    size_t changed = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const size_t size = 16 + (i % 9) * 24;
        for (size_t at = 0; at < size; ++at)
            changed += blocks[i][at] != Pattern(i, at);
    }
    EXPECT_EQ(changed, 0u);
    // Half freed here, half on a thread that ends after them: both the
    // adopting thread and another must be able to give blocks back.
    for (size_t i = 0; i < blocks.size(); i += 2)
        heap.release(blocks[i]);
    std::thread other([&] {
        for (size_t i = 1; i < blocks.size(); i += 2)
            heap.release(blocks[i]);
    });
    other.join();
    blocks.clear();
}

// The blocks of an ended thread survive the adoption, on this (the main)
// thread and on another, and go back to the heap from either afterwards.
void CheckAdoption(const Heap& heap)
{
    std::vector<unsigned char*> blocks = FillOnEndedThread(heap);
    AdoptHeapsOfEndedThreads();
    ExpectIntactThenRelease(heap, blocks);

    blocks = FillOnEndedThread(heap);
    std::thread adopter([] { AdoptHeapsOfEndedThreads(); });
    adopter.join();
    AdoptHeapsOfEndedThreads();
    ExpectIntactThenRelease(heap, blocks);

    // With nothing left over.
    AdoptHeapsOfEndedThreads();
}

TEST(EndedThreadHeapsTest, TheProcessHeapKeepsBlocksOfEndedThreads)
{
    CheckAdoption(Heap{&malloc, &free});
}

// A heap that keeps the pages of ended threads apart, loaded beside the
// process heap as a host program would link it.
TEST(EndedThreadHeapsTest, AHeapThatKeepsEndedThreadsPagesAdoptsThem)
{
    void* library = dlopen("libmimalloc.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!library)
        GTEST_SKIP() << "no such heap installed: " << dlerror();
    Heap heap{reinterpret_cast<void* (*)(size_t)>(dlsym(library, "mi_malloc")),
              reinterpret_cast<void (*)(void*)>(dlsym(library, "mi_free"))};
    ASSERT_NE(heap.allocate, nullptr);
    ASSERT_NE(heap.release, nullptr);
    EXPECT_TRUE(HeapAdoptsEndedThreads());
    CheckAdoption(heap);
    // Still loaded: the heap's thread-end hooks stay with the process.
}

} // namespace
