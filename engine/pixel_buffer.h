#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace tessary {

// The engine's one allocator for large blocks: picture buffers, file contents
// and intermediate pictures, which start zero-filled and are often tens of
// megabytes. Memory comes from the kernel already zeroed, so nothing writes
// it twice. On Linux large blocks get a mapping of their own and ask for 2 MB
// pages, because on 4 KB pages a 72 MB picture takes some 18,000 page faults,
// which cost more than any pixel work done on it; elsewhere, and under
// AddressSanitizer, every block comes from calloc.
void* allocateZeroed(std::size_t bytes);
void releaseZeroed(void* block, std::size_t bytes) noexcept;

template <class T>
struct ZeroedAllocator {
    using value_type = T;

    ZeroedAllocator() = default;
    template <class U>
    ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(allocateZeroed(n * sizeof(T)));
    }
    void deallocate(T* block, std::size_t n) noexcept { releaseZeroed(block, n * sizeof(T)); }

    // The memory is zero already, so value-initialising an element writes
    // nothing. That holds for a buffer grown once from empty, which is how
    // pictures are made; a buffer shrunk and grown again would keep old bytes.
    template <class U>
    void construct(U*) noexcept {}
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const ZeroedAllocator<U>&) const noexcept {
        return true;
    }
};

using PixelBuffer = std::vector<std::uint8_t, ZeroedAllocator<std::uint8_t>>;

}  // namespace tessary
