// Large buffers on huge pages. A fresh 6000 x 4000 picture is 72 MB, and
// reading, resizing and writing it touches a few such buffers; on 4 KB pages
// each costs some 18,000 page faults, which take longer than the work done
// on the pixels. Blocks of 8 MB and more get a mapping of their own that the
// kernel may back with 2 MB pages, even where it only does so when asked;
// everything smaller goes to malloc as before. (Keeping freed mappings for
// the next block measured no faster and raised the peak.)
//
// Every block starts with a small header saying where it came from, so
// freeing needs no shared table and no lock: the resizer's helper threads
// allocate and free too.
#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kLargeBlock = std::size_t(8) << 20;

// Keeps the block after it at the alignment operator new promises.
struct alignas(__STDCPP_DEFAULT_NEW_ALIGNMENT__) BlockHeader {
    std::size_t mappedLength;  // 0 for a block from malloc
};

void* allocate(std::size_t size) noexcept {
    if (size > std::size_t(-1) - sizeof(BlockHeader)) return nullptr;
    const std::size_t total = size + sizeof(BlockHeader);
    BlockHeader* header = nullptr;
    if (size >= kLargeBlock) {
        void* start = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                           -1, 0);
        if (start != MAP_FAILED) {
            // Only advice: without transparent huge pages the block works as it is.
            madvise(start, total, MADV_HUGEPAGE);
            header = new (start) BlockHeader{total};
        }
    }
    if (!header) {
        void* start = std::malloc(total);
        if (!start) return nullptr;
        header = new (start) BlockHeader{0};
    }
    return header + 1;
}

void release(void* block) noexcept {
    if (!block) return;
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    if (header->mappedLength)
        munmap(header, header->mappedLength);
    else
        std::free(header);
}

void* allocateOrThrow(std::size_t size) {
    void* block = allocate(size);
    if (!block) throw std::bad_alloc();
    return block;
}

}  // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }

void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
