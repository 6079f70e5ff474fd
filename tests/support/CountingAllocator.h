// Counts the heap allocations a test program makes while `g_counting` is set, by replacing
// the global operators new and delete. Include it in exactly one source file of a test
// program: the replacement is the program's own. Sanitizer builds keep their allocator, so
// there GLIMZO_COUNT_ALLOCATIONS stays undefined and the tests that count skip.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// The sanitizers keep their own allocator bookkeeping; counting is done in plain builds.
#if !defined(__SANITIZE_ADDRESS__)
#define GLIMZO_COUNT_ALLOCATIONS 1
namespace {
void* countedAlloc(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

// Replacing the global operators pairs malloc with free by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) { return countedAlloc(size); }
void* operator new[](std::size_t size) { return countedAlloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif
