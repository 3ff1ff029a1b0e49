#include "engine/pixel_buffer.h"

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
// Below this, calloc's own pages do as well and waste less. (Keeping freed
// mappings for the next block measured no faster and raised the peak.)
constexpr std::size_t kOwnMapping = std::size_t(8) << 20;
#endif

}  // namespace

void* allocateZeroed(std::size_t bytes) {
#if defined(__linux__)
    if (bytes >= kOwnMapping) {
        void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) throw std::bad_alloc();
        // Only advice: where huge pages are off the block works as it is.
        madvise(block, bytes, MADV_HUGEPAGE);
        return block;
    }
#endif
    void* block = std::calloc(bytes ? bytes : 1, 1);
    if (!block) throw std::bad_alloc();
    return block;
}

void releaseZeroed(void* block, std::size_t bytes) noexcept {
    if (!block) return;
#if defined(__linux__)
    if (bytes >= kOwnMapping) {
        munmap(block, bytes);
        return;
    }
#endif
    std::free(block);
}

}  // namespace tessary
