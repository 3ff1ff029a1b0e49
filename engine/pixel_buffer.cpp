#include "engine/pixel_buffer.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tessary {

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSARY_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TESSARY_ASAN 1
#endif

#if defined(TESSARY_ASAN) || !defined(__linux__)
// AddressSanitizer watches only what comes from its malloc, so under it every
// buffer goes there and an overrun of a large picture is caught too. Without
// Linux's huge-page advice an own mapping buys nothing over calloc.
constexpr std::size_t kOwnMapping = std::size_t(-1);
#else
// From one huge page on. Below it, calloc's own pages do as well and waste
// less. (Keeping freed mappings for the next block measured no faster and
// raised the peak.)
constexpr std::size_t kOwnMapping = std::size_t(2) << 20;
#endif

}  // namespace

#if defined(__linux__)
namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

// An own mapping is whole huge pages: a block's last part of one would
// otherwise stay in small pages, and a fault on a small page costs here about
// what copying 50 KB does. At most one huge page's worth goes unused.
std::size_t mappedLength(std::size_t bytes) {
    if (bytes > std::size_t(-1) - 2 * kHugePage) throw std::bad_alloc();
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

// A mapping that starts on a huge page, so that every 2 MB of it can be one;
// mapped where it falls, its first megabytes or so would stay in small pages.
void* mapOnHugePage(std::size_t bytes) {
    const std::size_t length = mappedLength(bytes);
    const std::size_t span = length + kHugePage;
    void* mapping = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) throw std::bad_alloc();
    auto* start = static_cast<char*>(mapping);
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    char* block = start + ((kHugePage - address % kHugePage) % kHugePage);
    if (block != start) munmap(start, std::size_t(block - start));
    char* end = block + length;
    if (end != start + span) munmap(end, std::size_t(start + span - end));
    // Only advice: where huge pages are off the block works as it is.
    madvise(block, length, MADV_HUGEPAGE);
    return block;
}

}  // namespace
#endif

void* allocateZeroed(std::size_t bytes) {
#if defined(__linux__)
    if (bytes >= kOwnMapping) return mapOnHugePage(bytes);
#endif
    void* block = std::calloc(bytes ? bytes : 1, 1);
    if (!block) throw std::bad_alloc();
    return block;
}

void releaseZeroed(void* block, std::size_t bytes) noexcept {
    if (!block) return;
#if defined(__linux__)
    if (bytes >= kOwnMapping) {
        munmap(block, mappedLength(bytes));
        return;
    }
#endif
    std::free(block);
}

}  // namespace tessary
