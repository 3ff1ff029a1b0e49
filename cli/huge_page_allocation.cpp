// Large buffers on huge pages. A fresh 6000 x 4000 picture is 72 MB, and
// reading, resizing and writing it touches a few such buffers; on 4 KB pages
// each costs some 18,000 page faults, which take longer than the work done
// on the pixels. Blocks of 8 MB and more get a mapping of their own that the
// kernel may back with 2 MB pages, even where it only does so when asked;
// everything smaller goes to malloc as before. (Keeping freed mappings for
// the next block measured no faster and raised the peak.)
//
// The batch command runs on one thread and holds a handful of large blocks
// at a time, so a small table without a lock keeps track of them.
#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kLargeBlock = std::size_t(8) << 20;
constexpr int kMaxMappings = 32;

struct Mapping {
    void* start;
    std::size_t length;
};

Mapping mappings[kMaxMappings];
int mappingCount = 0;

void* mapLarge(std::size_t size) {
    if (mappingCount == kMaxMappings) return nullptr;
    void* start = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) return nullptr;
    // Only advice: without transparent huge pages the block works as it is.
    madvise(start, size, MADV_HUGEPAGE);
    mappings[mappingCount++] = {start, size};
    return start;
}

bool unmapLarge(void* start) {
    for (int i = 0; i < mappingCount; ++i) {
        if (mappings[i].start != start) continue;
        munmap(start, mappings[i].length);
        mappings[i] = mappings[--mappingCount];
        return true;
    }
    return false;
}

void* allocate(std::size_t size) noexcept {
    if (size >= kLargeBlock)
        if (void* block = mapLarge(size)) return block;
    return std::malloc(size ? size : 1);
}

void release(void* block) noexcept {
    if (mappingCount == 0 || !unmapLarge(block)) std::free(block);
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
