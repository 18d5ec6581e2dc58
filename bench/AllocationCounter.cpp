// The replaced allocation functions. Every operator new counts; the C
// allocator's entry points count only when this program's own code calls
// them (the engine is linked into it), not when a shared library does, so
// the GL driver's own allocations on the drawing thread stay out. They
// forward to glibc's allocator (__libc_*), so memory from either side is
// freed by either side. A sanitizer build keeps its own C allocator: there
// only operator new counts.
#include "bench/AllocationCounter.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#define BENCH_HAS_FEATURE(name) __has_feature(name)
#else
#define BENCH_HAS_FEATURE(name) 0
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && !BENCH_HAS_FEATURE(address_sanitizer) && \
    !BENCH_HAS_FEATURE(thread_sanitizer) && defined(__GLIBC__)
#define BENCH_COUNTS_C_ALLOCATOR 1
#else
#define BENCH_COUNTS_C_ALLOCATOR 0
#endif

#if BENCH_COUNTS_C_ALLOCATOR
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
// Where the linker put the program's code.
extern const char __executable_start;
extern const char etext;
}
#endif

namespace {

// Constant-initialised, so reading it never allocates.
thread_local uint64_t allocations = 0;

#if BENCH_COUNTS_C_ALLOCATOR
void* RawAllocate(std::size_t size)
{
    return __libc_malloc(size);
}

void* RawAllocateAligned(std::size_t size, std::size_t alignment)
{
    return __libc_memalign(alignment, size);
}

// Counts a call of the C allocator made from the program's own code.
void CountIfCalledHere(const void* caller)
{
    const auto* code = static_cast<const char*>(caller);
    if (code >= &__executable_start && code < &etext)
        ++allocations;
}
#else
void* RawAllocate(std::size_t size)
{
    return std::malloc(size);
}

void* RawAllocateAligned(std::size_t size, std::size_t alignment)
{
    void* block = nullptr;
    return posix_memalign(&block, alignment, size) == 0 ? block : nullptr;
}
#endif

void* Allocate(std::size_t size)
{
    ++allocations;
    void* block = RawAllocate(size == 0 ? 1 : size);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    ++allocations;
    void* block = RawAllocateAligned(size == 0 ? 1 : size, static_cast<std::size_t>(alignment));
    if (!block)
        throw std::bad_alloc();
    return block;
}

} // namespace

uint64_t AllocationsOnThisThread() noexcept
{
    return allocations;
}

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }

#if BENCH_COUNTS_C_ALLOCATOR
extern "C" {

void* malloc(std::size_t size)
{
    CountIfCalledHere(__builtin_return_address(0));
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    CountIfCalledHere(__builtin_return_address(0));
    return __libc_calloc(count, size);
}

// A reallocation may move the block: counted as an allocation.
void* realloc(void* block, std::size_t size)
{
    CountIfCalledHere(__builtin_return_address(0));
    return __libc_realloc(block, size);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    CountIfCalledHere(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    CountIfCalledHere(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    CountIfCalledHere(__builtin_return_address(0));
    void* block = __libc_memalign(alignment, size);
    if (!block)
        return ENOMEM;
    *out = block;
    return 0;
}
}
#endif
